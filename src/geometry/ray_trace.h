// The equal-path check of a particular design: rays parallel to the axis followed from
// the aperture plane over the main reflector and the subreflector to the feed.
#pragma once

#include "geometry/placement.h"

namespace biflect {

struct TracedRay {
    bool blocked;      // meets the main reflector inside the subreflector's shadow
    float pathLength;  // aperture plane to main reflector to subreflector to feed
};

// The ray that meets the main reflector at `angle` degrees from the axis.
TracedRay traceRay(const GeneralizedReflector& reflector, const DualDesign& design, float angle);

// Asks for the number of rays and writes their path lengths to the report file.
void rayTraceCheck(Dialogue& io, const GeneralizedReflector& reflector, const DualDesign& design);

}  // namespace biflect
