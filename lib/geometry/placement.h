// Placement of feed and subreflector on the axis, and the subreflector edge that the
// equal-path condition gives.
#pragma once

#include <cmath>

#include "geometry/reflector.h"

namespace biflect {

// Rows of a position sweep; each is a line on the screen and in the report, and a sweep
// beyond this is refused.
inline constexpr int positionSweepCapacity = 10000;

struct DualDesign {
    float subCentre = 0;     // z of the subreflector vertex, positive toward the main vertex
    float feedPosition = 0;  // z of the feed, same sense
    float edgeAngle = 0;     // signed angle at the feed to the subreflector edge, radians
    float edgeRadius = 0;    // signed distance from the feed to the edge
    float subRadius = 0;     // rim radius of the subreflector
    float pathConstant = 0;  // axial-ray path over originToVertex
};

// One ray of the construction: it meets the main reflector at angle theta (radians)
// from O and reaches the feed at `feedAngle` after `feedDistance` from the subreflector.
struct FeedRay {
    float mainDistance;  // R = profileDistance(theta)
    float feedAngle;     // phi, signed like edgeAngle
    float feedDistance;  // Rf, signed like edgeRadius
};

// The path of the axial ray over originToVertex: up from the plane z = 0 to the main
// vertex, back to the subreflector vertex, on to the feed.
float pathConstantOf(const GeneralizedReflector& reflector, float subCentre, float feedPosition);

// The ray that arrives parallel to the axis and meets the main reflector at theta: where
// on its reflected line the path to the feed makes up the axial ray's path.
FeedRay rayToFeed(const GeneralizedReflector& reflector, float pathConstant, float feedPosition,
                  float theta);

// The design of two axial positions: its path constant and subreflector edge.
DualDesign placeDesign(const GeneralizedReflector& reflector, float subCentre, float feedPosition);

// The feed subtended angle in degrees, as the sweeps print it: signed, 2 edgeAngle.
inline float subtendedAngle(const DualDesign& design) {
    return degrees(2 * double(design.edgeAngle));
}

// The full angle under which the feed sees the subreflector, in degrees, not negative:
// what a particular design prints.
inline float feedSubtendedAngle(const DualDesign& design) {
    return degrees(2 * std::fabs(double(design.edgeAngle)));
}

inline float subDiameter(const DualDesign& design) {
    return float(2 * double(design.subRadius));
}

// How a design leaves the model's antenna, a subreflector inside the main reflector's rim
// that the feed sees in front of it under less than a half space; the formulas still give
// numbers for such a design, but no antenna.
enum class OutsideModel {
    None,
    SubreflectorTooWide,     // not narrower than the main reflector
    FeedBeyondSubreflector,  // subtended angle beyond 180 degrees
    EdgeBehindFeed,          // the edge lies on the far side of the feed's plane
};

// The first of the three that holds, in that order, for a main reflector of `diameter`
// and a design of `subDiameter`, `edgeAngle` (radians) and `edgeRadius` (both signed, as
// in DualDesign). Comparisons fail for NaN: an undefined design is not called outside.
OutsideModel outsideModel(float diameter, float subDiameter, float edgeAngle, float edgeRadius);

}  // namespace biflect
