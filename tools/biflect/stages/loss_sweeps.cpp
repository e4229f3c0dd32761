/*
 * Builds the aperture grid for the design, then offers loss sweeps until the user declines. Each
 * sweep holds either the beamwidth level or the beamwidth fixed and steps the other from start by
 * step. It prints spillover, taper and total loss per row and keeps them in run.sweep.
 */
#include "biflect/refusal.h"
#include "biflect/stages/stages.h"
#include "support/format.h"

namespace biflect {
using namespace biflect::support;
namespace {

void oneSweep(Run& run) {
    Dialogue& io = run.io;
    io.prompt({" Vary: 1 beamwidth, 2 beamwidth level "});
    int mode = 0;
    io.read(mode);
    float beamwidthLevel = 0, feedBeamwidth = 0;
    if (mode == int(SweepMode::Beamwidth)) {
        io.prompt({" Enter beamwdth level dB "});
        io.read(beamwidthLevel);
        io.prompt({" Enter feed beamwidth  start, stop, step "});
    } else if (mode == int(SweepMode::Level)) {
        io.prompt({" Enter beamwidth "});
        io.read(feedBeamwidth);
        io.prompt({" Enter beamwidth level dB  start, stop, step "});
    }
    float start = 0, stop = 0, step = 0;
    io.read(start, stop, step);
    if (mode == int(SweepMode::Beamwidth)) {
        io.put(To::Both, {slash, " Beamwidth level dB = ", F(8, 2, beamwidthLevel), slash,
                          " Beamwidth  Spillover  Taper Loss   Total"});
    } else if (mode == int(SweepMode::Level)) {
        io.put(To::Both, {slash, " Beamwidth = ", F(8, 2, feedBeamwidth), slash,
                          " Edge Taper Spillover  Taper Loss   Total"});
    }
    const RowCount count = sweepRows(start, stop, step);
    // A zero step, or an unrepresentable or oversized count, refuses the sweep after the heading,
    // if any, is printed.
    if (step == 0 || !count.representable || count.rows > sweepCapacity) {
        refuseTable(io, "Sweep", rowsRefusal(count, 0, sweepCapacity));
        return;
    }
    const float fixed = mode == int(SweepMode::Beamwidth) ? beamwidthLevel : feedBeamwidth;
    LossSweep& sweep = run.sweep;
    // A negative count gives an empty table.
    sweep.rows = count.rows > 0 ? count.rows : 0;
    for (int j = 0; j < sweep.rows; ++j) {
        // Each row is passed the exponent that the previous feed computation left, and its result
        // replaces run.feed.
        run.feed = lossSweepRow(mode, start, step, j, fixed, run.feed.feedExponent, run.design,
                                run.table, run.grid, sweep);
        io.put(To::Both, {F(8, 2, sweep.swept[j]), F(11, 3, sweep.spillover[j]),
                          F(12, 3, sweep.taper[j]), F(10, 3, sweep.total[j])});
    }
}

}  // namespace

void lossSweepStage(Run& run) {
    Dialogue& io = run.io;
    // The grid is built once here; distributionStage later illuminates on this same grid.
    run.grid = buildApertureGrid(run.reflector.diameter, run.design.subRadius, run.table);
    for (;;) {
        io.prompt({" Feed subtended angle: ", F(9, 2, feedSubtendedAngle(run.design)), slash,
                   " Illumination losses as function of feed beamwidth? "});
        // A no returns to the design stages; each yes runs one more sweep.
        if (!io.yes()) return;
        oneSweep(run);
    }
}

}  // namespace biflect
