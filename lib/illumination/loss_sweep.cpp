/*
 * Fills one row of a loss sweep: it picks the feed exponent for the swept value by mode,
 * illuminates the design with it, and stores the value and its spillover, taper and total losses
 * at index j, which must stay below sweepCapacity.
 */
#include "illumination/loss_sweep.h"

namespace biflect {

float sweepExponent(int mode, float x, float fixed, float previous) {
    if (mode == int(SweepMode::Beamwidth)) return feedExponent(x, fixed);
    if (mode == int(SweepMode::Level)) return feedExponent(fixed, x);
    return previous;
}

Illumination lossSweepRow(int mode, float start, float step, int j, float fixed, float previous,
                          const DualDesign& design, const FeedTable& table,
                          const ApertureGrid& grid, LossSweep& sweep) {
    // Computed from j in double rather than accumulated, so each row's value is independent of
    // earlier rows (start 10, step 0.5, j 3 gives 11.5).
    const float x = float(double(start) + double(j) * double(step));
    const Illumination feed =
        illuminate(sweepExponent(mode, x, fixed, previous), design, table, grid);
    sweep.swept[j] = x;
    sweep.spillover[j] = feed.spilloverLoss;
    sweep.taper[j] = feed.taperLoss;
    sweep.total[j] = totalLoss(feed);
    return feed;
}

}  // namespace biflect
