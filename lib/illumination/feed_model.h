// lib/illumination: the feed models and their file, the aperture grid, the losses, the
// aperture distribution and the loss sweeps. Uses geometry and numeric.
//
// The feed model cos(theta/2)^Q, the aperture grid on which distributions are sampled,
// spillover and amplitude-taper losses, and the aperture distribution of one feed.
#pragma once

#include <array>

#include "geometry/feed_table.h"
#include "illumination/feed_pattern.h"

namespace biflect {

inline constexpr int gridSize = 201;
// The grid's 200 intervals: (diameter - 2 subRadius)/400 is half the annulus over 200.
inline constexpr int gridIntervals = gridSize - 1;
inline constexpr int taperCapacity = 1001;  // TAPERL's work table

using ApertureVoltage = std::array<float, gridSize>;

struct ApertureGrid {
    std::array<float, gridSize> gridRadius{};     // subRadius to diameter/2, equal steps
    std::array<float, gridSize> gridFeedAngle{};  // radians, signed as the spline gives it
    std::array<float, gridSize> spaceFactor{};    // feed solid angle over aperture area, max 1
};

// One feed on one design: its exponent, normalised aperture voltage and two losses in dB.
// The spillover counts as lost both the power past the subreflector's edge and the power
// in the cone the subreflector blocks; each part alone is given too, as the loss it
// would be by itself, 10 log10(1 - its fraction).
struct Illumination {
    float feedExponent = 0;  // NaN for a feed that is not cos^Q
    ApertureVoltage apertureVoltage{};
    float spilloverLoss = 0;
    float taperLoss = 0;
    float pastEdgeLoss = 0;     // the power past the subreflector's edge
    float blockedConeLoss = 0;  // the power inside innerFeedAngle
};

// PATEXP(beamwidth, level, multiplier): the exponent Q that puts cos(multiplier*theta/2)^Q
// abs(level) dB below its peak at theta = beamwidth/2 (degrees; the level's sign is
// ignored). A cosine that is not positive gives 0; a beamwidth of 0 divides by zero.
float PATEXP(float beamwidth, float level, int multiplier);

// The program's feed: PATEXP with multiplier 1.
inline float feedExponent(float beamwidth, float level) {
    return PATEXP(beamwidth, level, 1);
}

// TAPERL(radii, voltages, count): amplitude-taper loss in dB of the voltages over the
// disc of the largest radius, radii increasing. More than 1001 points give NaN without
// reading them; an all-zero table gives NaN.
float TAPERL(const float* radii, const float* voltages, int count);

// Spillover loss in dB of exponent Q: the power outside the cone between innerFeedAngle
// and abs(edgeAngle) counts as lost.
float spilloverLoss(float feedExponent, float innerFeedAngle, float edgeAngle);

// The same three losses of any feed (cos^Q's by its closed form, PATEXP first): spillover,
// past the edge, blocked cone, in dB. Power beyond a table's last angle is none.
void spilloverParts(const FeedModel& feed, float innerFeedAngle, float edgeAngle,
                    Illumination& out);

// The grid from subRadius to diameter/2 with the spline's feed angle and space factor.
ApertureGrid buildApertureGrid(float diameter, float subRadius, const FeedTable& table);

// The normalised aperture voltage of exponent Q: the feed voltage times the square root
// of the space factor (the space factor is a ratio of power densities).
ApertureVoltage apertureDistribution(float feedExponent, const ApertureGrid& grid);

// The normalised aperture voltage of any feed: the root of its azimuthally averaged power
// (E^2 + H^2)/2 times the square root of the space factor; cos^Q's is the one above.
ApertureVoltage apertureDistribution(const FeedModel& feed, const ApertureGrid& grid);

// TAPERL over the grid.
float taperLoss(const ApertureGrid& grid, const ApertureVoltage& voltage);

// The feed of exponent Q on the design: distribution and both losses.
Illumination illuminate(float feedExponent, const DualDesign& design, const FeedTable& table,
                        const ApertureGrid& grid);

// Any feed on the design: cos^Q by its exponent as above, to the last bit; the others by
// quadrature.
Illumination illuminate(const FeedModel& feed, const DualDesign& design, const FeedTable& table,
                        const ApertureGrid& grid);

// Spillover plus taper, the loss against uniform illumination of the full disc.
inline float totalLoss(const Illumination& feed) {
    return float(double(feed.spilloverLoss) + double(feed.taperLoss));
}

}  // namespace biflect
