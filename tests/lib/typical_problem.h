// The README's typical reflector as a design-plane problem, for the search tests.
#pragma once

#include <gtest/gtest.h>

#include "design/search.h"

namespace biflect::design::testing {

inline Axis axisOf(float start, float stop, float step) {
    Axis a{start, stop, step, 0};
    EXPECT_TRUE(countAxis(a)) << start << ":" << stop << ":" << step;
    return a;
}

// The typical reflector (100 in, 60 deg, k 1) with the 60 deg, -10 dB feed, at `frequency`
// GHz (lengths in inches) when given.
inline Problem typical(Axis subCentre, Axis feedPosition, float angleStep, float frequency = 0) {
    Problem p;
    p.diameter = 100;
    p.rimAngle = 60;
    p.k = 1;
    p.subCentre = subCentre;
    p.feedPosition = feedPosition;
    p.beamwidth = 60;
    p.level = -10;
    p.angleStep = angleStep;
    if (frequency > 0) {
        p.frequency = frequency;
        p.unit = 1;
    }
    return p;
}

}  // namespace biflect::design::testing
