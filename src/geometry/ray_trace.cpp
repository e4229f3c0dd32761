/*
 * Follows rays from the aperture plane over both reflectors to the feed to check that their paths
 * are equal. traceRay reuses rayToFeed with the design's pathConstant, so computeEdge must have
 * run first. rayTraceCheck spreads the requested rays evenly up to thetaMax and reports only those
 * that are not blocked.
 */
#include "geometry/ray_trace.h"

#include <cmath>

#include "driver/dialogue.h"
#include "driver/format.h"

namespace biflect {

TracedRay traceRay(const GeneralizedReflector& reflector, const DualDesign& design, float angle) {
    const double rho0 = reflector.originToVertex;
    const float theta = float(double(angle) * double(degToRad));
    const FeedRay ray = rayToFeed(reflector, design.pathConstant, design.feedPosition, theta);
    const double R = ray.mainDistance;
    const float mainRadius = float(R * std::sin(double(theta)));
    const float mainZ = float(rho0 - R * std::cos(double(theta)));
    // A main point inside the subreflector's rim radius counts as blocked, and its path length is
    // left at 0.
    if (mainRadius < design.subRadius) return {true, 0};
    const double phi = ray.feedAngle, Rf = ray.feedDistance;
    const float subRadial = float(Rf * std::sin(phi));
    const float subZ = float(Rf * std::cos(phi) + rho0 - double(design.feedPosition));
    const double feedZ = rho0 - double(design.feedPosition);
    // The leg from the aperture plane is the axial separation of the main point from O, abs(R
    // cos(theta)).
    const float toMain = float(std::fabs(R * std::cos(double(theta))));
    const float toSub = float(std::hypot(double(mainRadius) - subRadial, double(mainZ) - subZ));
    const float toFeed = float(std::hypot(double(subRadial), double(subZ) - feedZ));
    return {false, float(double(toMain) + double(toSub) + double(toFeed))};
}

void rayTraceCheck(Dialogue& io, const GeneralizedReflector& reflector, const DualDesign& design) {
    io.put(To::Screen, {" Ray trace check"});
    io.prompt({" Enter number of rays to aperture plane in upper half "});
    int rayCount = 0;
    io.read(rayCount);
    if (rayCount <= 0) return;
    io.put(To::Report, {slash, " Ray trace from aperture to feed", slash, "  Angle   Distance"});
    // Angles run from j = 1, so no ray lies on the axis and the last one is at thetaMax: 4 rays
    // with thetaMax 60 give 15, 30, 45 and 60.
    const float angleStep = float(double(reflector.thetaMax) / rayCount);
    for (int j = 1; j <= rayCount; ++j) {
        const float angle = float(double(j) * double(angleStep));
        const TracedRay ray = traceRay(reflector, design, angle);
        if (!ray.blocked) io.put(To::Report, {F(7, 2, angle), F(11, 4, ray.pathLength)});
    }
}

}  // namespace biflect
