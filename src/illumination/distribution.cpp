/*
 * Offers one aperture distribution for a chosen feed beamwidth and level, and stores the exponent,
 * voltages and both losses in the Illumination. The aperture grid must already be built and the
 * table fitted, because the spillover uses innerFeedAngle and the voltages use the grid.
 */
#include "illumination/distribution.h"

#include <cmath>

#include "driver/dialogue.h"
#include "driver/format.h"

namespace biflect {

bool apertureDistributionStage(Dialogue& io, const DualDesign& design, const FeedTable& table,
                               const ApertureGrid& grid, Illumination& feed) {
    io.prompt({" Aperture distribution with feed? "});
    if (!io.yes()) return false;
    io.prompt({" Subreflector subtended angle: ",
               F(8, 3, degrees(2 * std::fabs(double(design.edgeAngle)))), slash,
               " Enter beamwidth, level (dB) "});
    float feedBeamwidth = 0, beamwidthLevel = 0;
    io.read(feedBeamwidth, beamwidthLevel);
    const float exponent = PATEXP(feedBeamwidth, beamwidthLevel, 1);
    feed.spilloverLoss = spilloverLossOf(exponent, table.innerFeedAngle, design.edgeAngle);
    io.put(To::Report,
           {" Feed Beamwidth: ", F(8, 2, feedBeamwidth), " Level (dB): ", F(8, 2, beamwidthLevel)});
    apertureDistribution(exponent, grid, feed);
    io.put(To::Both,
           {slash, " Normalized Aperture Distribution", slash, "   Radius  Voltage     dB"});
    for (int i = 0; i < gridSize; ++i) {
        const float voltage = feed.apertureVoltage[i];
        // The voltages are normalised to a peak of 1, so the peak prints as 0 dB and every other
        // level is negative.
        const float level = float(20 * std::log10(double(voltage)));
        io.put(To::Both, {F(9, 4, grid.gridRadius[i]), F(9, 4, voltage), F(8, 2, level)});
    }
    // The taper loss is integrated over all gridSize points, from subRadius out to half the
    // diameter.
    feed.taperLoss = TAPERL(grid.gridRadius.data(), feed.apertureVoltage.data(), gridSize);
    io.put(To::Both, {" Spillover Loss dB = ", F(8, 3, feed.spilloverLoss), slash,
                      " Amplitude Taper   = ", F(8, 3, feed.taperLoss)});
    return true;
}

}  // namespace biflect
