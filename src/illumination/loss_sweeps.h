// The loss sweeps of a particular design: spillover, taper and total loss over a range
// of feed beamwidths at one level, or of levels at one beamwidth.
#pragma once

#include <array>

#include "illumination/feed_model.h"

namespace biflect {

inline constexpr int sweepCapacity = 401;

struct LossSweep {
    int rows = 0;
    std::array<float, sweepCapacity> swept{};  // beamwidth (mode 1) or level (mode 2)
    std::array<float, sweepCapacity> spillover{};
    std::array<float, sweepCapacity> taper{};
    std::array<float, sweepCapacity> total{};
};

// Builds the aperture grid, then offers sweeps until the reply is not yes.
void illuminationLossStage(Dialogue& io, const GeneralizedReflector& reflector,
                           const DualDesign& design, const FeedTable& table, ApertureGrid& grid,
                           Illumination& feed, LossSweep& sweep);

}  // namespace biflect
