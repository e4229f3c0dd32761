#include "geometry/placement.h"

#include <cmath>

namespace biflect {

float pathConstantOf(const GeneralizedReflector& reflector, float subCentre, float feedPosition) {
    const double rho0 = reflector.originToVertex;
    return float((2 - 2 * double(subCentre) / rho0) + double(feedPosition) / rho0);
}

// In units of rho0: L = a - R cos(theta) is the path left for M -> P -> F once the ray
// has come from the plane z = 0 to the main point M. With u the direction of the ray
// reflected at M (angle beta to the axis), x = L + (M - F).u and y is the component of
// M - F across u. P is where |MP| + |PF| = L on that ray (an ellipse with foci M and F):
// its distance from the feed is Rf = (y^2/x + x)/2, and the half-angle formula gives the
// angle at the feed, phi = 2 atan(y/x) - beta.
FeedRay rayToFeed(const GeneralizedReflector& reflector, float pathConstant, float feedPosition,
                  float theta) {
    const double rho0 = reflector.originToVertex;
    const float mainDistance = profileDistance(reflector, theta);
    const float beta = float((2 - double(reflector.k)) * double(theta));
    const double R = mainDistance, F = feedPosition, t = theta, b = beta;
    const float x = float((double(pathConstant) - (std::cos(t) + std::cos(b - t)) * R / rho0) +
                          (F / rho0) * std::cos(b));
    const float y = float((F / rho0) * std::sin(b) - (R / rho0) * std::sin(b - t));
    const float feedAngle = float(2 * std::atan(double(y) / double(x)) - b);
    const float feedDistance = float((double(y) * double(y) / double(x) + double(x)) * 0.5 * rho0);
    return {mainDistance, feedAngle, feedDistance};
}

DualDesign placeDesign(const GeneralizedReflector& reflector, float subCentre, float feedPosition) {
    DualDesign design;
    design.subCentre = subCentre;
    design.feedPosition = feedPosition;
    design.pathConstant = pathConstantOf(reflector, subCentre, feedPosition);
    const float theta = float(double(reflector.thetaMax) * double(degToRad));
    const FeedRay edge = rayToFeed(reflector, design.pathConstant, feedPosition, theta);
    design.edgeAngle = edge.feedAngle;
    design.edgeRadius = edge.feedDistance;
    design.subRadius =
        float(std::fabs(std::sin(double(design.edgeAngle)) * double(design.edgeRadius)));
    return design;
}

OutsideModel outsideModel(float diameter, float subDiameter, float edgeAngle, float edgeRadius) {
    if (subDiameter >= diameter) return OutsideModel::SubreflectorTooWide;
    if (degrees(2 * std::fabs(double(edgeAngle))) > 180)
        return OutsideModel::FeedBeyondSubreflector;
    // the edge lies at z = feedPosition - edgeRadius cos(edgeAngle); the feed looks toward
    // decreasing z
    if (double(edgeRadius) * std::cos(double(edgeAngle)) < 0) return OutsideModel::EdgeBehindFeed;
    return OutsideModel::None;
}

}  // namespace biflect
