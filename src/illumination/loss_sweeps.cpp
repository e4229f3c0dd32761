/*
 * Runs loss sweeps over feed beamwidth or beamwidth level for one design. illuminationLossStage
 * builds the aperture grid once and then repeats oneSweep while the reply is yes. Each row
 * recomputes the exponent, spillover, aperture distribution and taper loss, and records them in
 * the LossSweep. Rows overwrite feed's exponent and voltages, so after a sweep they belong to its
 * last row.
 */
#include "illumination/loss_sweeps.h"

#include <cmath>

#include "driver/dialogue.h"
#include "driver/format.h"
#include "driver/rows.h"

namespace biflect {
namespace {

void oneSweep(Dialogue& io, const DualDesign& design, const FeedTable& table,
              const ApertureGrid& grid, Illumination& feed, LossSweep& sweep) {
    io.prompt({" Vary: 1 beamwidth, 2 beamwidth level "});
    int mode = 0;
    io.read(mode);
    float beamwidthLevel = 0, feedBeamwidth = 0;
    if (mode == 1) {
        io.prompt({" Enter beamwdth level dB "});
        io.read(beamwidthLevel);
        io.prompt({" Enter feed beamwidth  start, stop, step "});
    } else if (mode == 2) {
        io.prompt({" Enter beamwidth "});
        io.read(feedBeamwidth);
        io.prompt({" Enter beamwidth level dB  start, stop, step "});
    }
    float start = 0, stop = 0, step = 0;
    io.read(start, stop, step);
    if (mode == 1) {
        io.put(To::Both, {slash, " Beamwidth level dB = ", F(8, 2, beamwidthLevel), slash,
                          " Beamwidth  Spillover  Taper Loss   Total"});
    } else if (mode == 2) {
        io.put(To::Both, {slash, " Beamwidth = ", F(8, 2, feedBeamwidth), slash,
                          " Edge Taper Spillover  Taper Loss   Total"});
    }
    const RowCount count = sweepRows(start, stop, step);
    // A refused sweep leaves the LossSweep from the previous sweep untouched.
    if (step == 0 || !count.representable || count.rows > sweepCapacity) {
        io.put(To::Screen, {" Sweep not made: ", rowsRefusal(count, 0, sweepCapacity)});
        return;
    }
    // A count below zero becomes no rows at all.
    sweep.rows = count.rows > 0 ? count.rows : 0;
    for (int j = 0; j < sweep.rows; ++j) {
        // The swept value starts at j = 0: start 20 and step 5 give 20, 25, 30.
        const float x = float(double(start) + double(j) * double(step));
        if (mode == 1) feed.feedExponent = PATEXP(x, beamwidthLevel, 1);
        if (mode == 2) feed.feedExponent = PATEXP(feedBeamwidth, x, 1);
        const float spillover =
            spilloverLossOf(feed.feedExponent, table.innerFeedAngle, design.edgeAngle);
        apertureDistribution(feed.feedExponent, grid, feed);
        // The aperture distribution from the line before must already hold this row's voltages,
        // because TAPERL reads them.
        const float taper = TAPERL(grid.gridRadius.data(), feed.apertureVoltage.data(), gridSize);
        sweep.swept[j] = x;
        sweep.spillover[j] = spillover;
        sweep.taper[j] = taper;
        // Both losses are in dB, so their sum is the total loss.
        sweep.total[j] = float(double(spillover) + double(taper));
        io.put(To::Both,
               {F(8, 2, x), F(11, 3, spillover), F(12, 3, taper), F(10, 3, sweep.total[j])});
    }
}

}  // namespace

void illuminationLossStage(Dialogue& io, const GeneralizedReflector& reflector,
                           const DualDesign& design, const FeedTable& table, ApertureGrid& grid,
                           Illumination& feed, LossSweep& sweep) {
    // The grid depends only on the design and the fitted table, so it is built once for all
    // sweeps.
    buildApertureGrid(reflector.diameter, design.subRadius, table, grid);
    for (;;) {
        io.prompt(
            {" Feed subtended angle: ", F(9, 2, degrees(2 * std::fabs(double(design.edgeAngle)))),
             slash, " Illumination losses as function of feed beamwidth? "});
        if (!io.yes()) return;
        oneSweep(io, design, table, grid, feed, sweep);
    }
}

}  // namespace biflect
