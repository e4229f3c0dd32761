// The feed model cos(theta/2)^Q, the aperture grid on which distributions are sampled,
// spillover and amplitude-taper losses, and the aperture distribution of one feed.
#pragma once

#include <array>

#include "geometry/feed_table.h"

namespace biflect {

inline constexpr int gridSize = 201;
inline constexpr int taperCapacity = 1001;  // TAPERL's work table

struct ApertureGrid {
    std::array<float, gridSize> gridRadius{};     // subRadius to diameter/2, equal steps
    std::array<float, gridSize> gridFeedAngle{};  // radians, signed as the spline gives it
    std::array<float, gridSize> spaceFactor{};    // feed solid angle over aperture area, max 1
};

// What the last feed computation left: the exponent, its normalised aperture voltage and,
// after an aperture distribution, its two losses in dB.
struct Illumination {
    float feedExponent = 0;
    std::array<float, gridSize> apertureVoltage{};
    float spilloverLoss = 0;
    float taperLoss = 0;
};

// PATEXP(beamwidth, level, multiplier): the exponent Q that puts cos(multiplier*theta/2)^Q
// abs(level) dB below its peak at theta = beamwidth/2 (degrees; the level's sign is
// ignored). A cosine that is not positive gives 0; a beamwidth of 0 divides by zero.
float PATEXP(float beamwidth, float level, int multiplier);

// TAPERL(radii, voltages, count): amplitude-taper loss in dB of the voltages over the
// disc of the largest radius, radii increasing. More than 1001 points give NaN without
// reading them; an all-zero table gives NaN.
float TAPERL(const float* radii, const float* voltages, int count);

// Spillover loss in dB of exponent Q between the cones innerFeedAngle and abs(edgeAngle).
float spilloverLossOf(float feedExponent, float innerFeedAngle, float edgeAngle);

void buildApertureGrid(float diameter, float subRadius, const FeedTable& table, ApertureGrid& grid);

// The normalised aperture voltage of exponent Q: the feed voltage times the square root
// of the space factor (the space factor is a ratio of power densities).
void apertureDistribution(float feedExponent, const ApertureGrid& grid, Illumination& feed);

}  // namespace biflect
