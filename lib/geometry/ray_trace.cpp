/*
 * Checks a placed design's equal-path condition one ray at a time: rayToFeed places where the ray
 * meets the main reflector and the subreflector, and traceRay adds the three legs to the feed.
 * rayAngle spreads the rays evenly up to thetaMax.
 */
#include "geometry/ray_trace.h"

#include <cmath>

namespace biflect {

TracedRay traceRay(const GeneralizedReflector& reflector, const DualDesign& design, float angle) {
    const double rho0 = reflector.originToVertex;
    const float theta = float(double(angle) * double(degToRad));
    const FeedRay ray = rayToFeed(reflector, design.pathConstant, design.feedPosition, theta);
    const double R = ray.mainDistance;
    const float mainRadius = float(R * std::sin(double(theta)));
    const float mainZ = float(rho0 - R * std::cos(double(theta)));
    // A main point inside the subreflector's rim radius is shadowed and gets no path length.
    if (mainRadius < design.subRadius) return {true, 0};
    const double phi = ray.feedAngle, Rf = ray.feedDistance;
    const float subRadial = float(Rf * std::sin(phi));
    const float subZ = float(Rf * std::cos(phi) + rho0 - double(design.feedPosition));
    const float feedZ = float(rho0 - double(design.feedPosition));
    const float toMain = float(std::fabs(R * std::cos(double(theta))));
    const float toSub = float(std::hypot(double(mainRadius) - subRadial, double(mainZ) - subZ));
    const float toFeed = float(std::hypot(double(subRadial), double(subZ) - double(feedZ)));
    return {false, float(double(toMain) + double(toSub) + double(toFeed))};
}

float rayAngle(const GeneralizedReflector& reflector, int rayCount, int j) {
    // With thetaMax 60 and 6 rays, ray 1 is at 10 degrees and ray 6 at 60; j = 0 would be on the
    // axis.
    const float angleStep = float(double(reflector.thetaMax) / rayCount);
    return float(double(j) * double(angleStep));
}

}  // namespace biflect
