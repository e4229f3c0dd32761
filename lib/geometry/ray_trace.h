// The equal-path check of a particular design: rays parallel to the axis followed from
// the aperture plane over the main reflector and the subreflector to the feed.
#pragma once

#include "geometry/placement.h"

namespace biflect {

// More rays than this are refused: each writes a report line.
inline constexpr int rayCapacity = 10000;

struct TracedRay {
    bool blocked;      // meets the main reflector inside the subreflector's shadow
    float pathLength;  // aperture plane to main reflector to subreflector to feed
};

// The ray that meets the main reflector at `angle` degrees from the axis.
TracedRay traceRay(const GeneralizedReflector& reflector, const DualDesign& design, float angle);

// The angle in degrees of ray j (1-based) of `rayCount`: no ray on the axis, the last at
// thetaMax.
float rayAngle(const GeneralizedReflector& reflector, int rayCount, int j);

}  // namespace biflect
