// Placement of feed and subreflector on the axis, the subreflector edge that the
// equal-path condition gives, and the two position sweeps (tasks 1 and 2).
#pragma once

#include "geometry/reflector.h"

namespace biflect {

struct DualDesign {
    float subCentre = 0;     // z of the subreflector vertex, positive toward the main vertex
    float feedPosition = 0;  // z of the feed, same sense
    float edgeAngle = 0;     // signed angle at the feed to the subreflector edge, radians
    float edgeRadius = 0;    // signed distance from the feed to the edge
    float subRadius = 0;     // rim radius of the subreflector
    float pathConstant = 0;  // axial-ray path over originToVertex
    float rimRayAngle = 0;   // angle of the reflected rim ray with the axis, radians
};

// One ray of the construction: it meets the main reflector at angle theta (radians)
// from O and reaches the feed at `feedAngle` after `feedDistance` from the subreflector.
struct FeedRay {
    float mainDistance;  // R = profileDistance(theta)
    float feedAngle;     // phi, signed like edgeAngle
    float feedDistance;  // Rf, signed like edgeRadius
};

float pathConstantOf(const GeneralizedReflector& reflector, float subCentre, float feedPosition);

FeedRay rayToFeed(const GeneralizedReflector& reflector, float pathConstant, float feedPosition,
                  float theta);

// Fills the derived fields of `design` from its two positions.
void computeEdge(const GeneralizedReflector& reflector, DualDesign& design);

// Task 1, task 2 and the geometry of task 0: dialogue and records.
void varyFeedPosition(Dialogue& io, const GeneralizedReflector& reflector, DualDesign& design);
void varySubCentre(Dialogue& io, const GeneralizedReflector& reflector, DualDesign& design);
void placeDesign(Dialogue& io, const GeneralizedReflector& reflector, DualDesign& design);

// An angle in radians as printed, in degrees.
inline float degrees(double radians) {
    return float(radians / double(degToRad));
}

}  // namespace biflect
