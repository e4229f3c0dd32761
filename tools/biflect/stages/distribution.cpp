/*
 * Asks whether to show the aperture distribution. On yes, it reads the feed beamwidth and level,
 * computes the illumination into run.feed, and prints the normalized distribution with its
 * spillover and taper losses. Returns false on no, which ends the caller's distribution loop.
 */
#include <cmath>

#include "biflect/stages/stages.h"
#include "support/format.h"

namespace biflect {
using namespace biflect::support;

bool distributionStage(Run& run) {
    Dialogue& io = run.io;
    io.prompt({" Aperture distribution with feed? "});
    if (!io.yes()) return false;
    io.prompt({" Subreflector subtended angle: ", F(8, 3, feedSubtendedAngle(run.design)), slash,
               " Enter beamwidth, level (dB) "});
    float feedBeamwidth = 0, beamwidthLevel = 0;
    io.read(feedBeamwidth, beamwidthLevel);
    // The result is kept in run.feed for the stages after this one.
    const Illumination& feed = run.feed =
        illuminate(feedExponent(feedBeamwidth, beamwidthLevel), run.design, run.table, run.grid);
    io.put(To::Report,
           {" Feed Beamwidth: ", F(8, 2, feedBeamwidth), " Level (dB): ", F(8, 2, beamwidthLevel)});
    io.put(To::Both,
           {slash, " Normalized Aperture Distribution", slash, "   Radius  Voltage     dB"});
    for (int i = 0; i < gridSize; ++i) {
        const float voltage = feed.apertureVoltage[i];
        // Converts voltage to dB: 0.5 gives 20·log10(0.5) ≈ -6.02.
        const float level = float(20 * std::log10(double(voltage)));
        io.put(To::Both, {F(9, 4, run.grid.gridRadius[i]), F(9, 4, voltage), F(8, 2, level)});
    }
    io.put(To::Both, {" Spillover Loss dB = ", F(8, 3, feed.spilloverLoss), slash,
                      " Amplitude Taper   = ", F(8, 3, feed.taperLoss)});
    return true;
}

}  // namespace biflect
