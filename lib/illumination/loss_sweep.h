// The loss sweeps of a particular design: spillover, taper and total loss over a range
// of feed beamwidths at one level, or of levels at one beamwidth.
#pragma once

#include <array>

#include "illumination/feed_model.h"

namespace biflect {

inline constexpr int sweepCapacity = 401;

enum class SweepMode { Beamwidth = 1, Level = 2 };

struct LossSweep {
    int rows = 0;
    std::array<float, sweepCapacity> swept{};  // beamwidth (mode 1) or level (mode 2)
    std::array<float, sweepCapacity> spillover{};
    std::array<float, sweepCapacity> taper{};
    std::array<float, sweepCapacity> total{};
};

// The exponent of the row whose swept value is x: mode 1 sweeps the beamwidth at the
// fixed level, mode 2 the level at the fixed beamwidth; any other mode keeps `previous`.
float sweepExponent(int mode, float x, float fixed, float previous);

// Row j (0-based) of a sweep: the swept value x = start + j step, its exponent from
// `previous` by the mode, and the row's losses. Returns the row's illumination.
Illumination lossSweepRow(int mode, float start, float step, int j, float fixed, float previous,
                          const DualDesign& design, const FeedTable& table,
                          const ApertureGrid& grid, LossSweep& sweep);

}  // namespace biflect
