// The aperture distribution of one feed, printed with its spillover and taper losses.
#pragma once

#include "illumination/feed_model.h"

namespace biflect {

// Asks " Aperture distribution with feed? "; on yes computes and prints one
// distribution and returns true.
bool apertureDistributionStage(Dialogue& io, const DualDesign& design, const FeedTable& table,
                               const ApertureGrid& grid, Illumination& feed);

}  // namespace biflect
