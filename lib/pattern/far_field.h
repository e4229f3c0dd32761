// lib/pattern: wavelength, directivity and the far-field pattern. Uses illumination,
// geometry and numeric.
//
// The far-field pattern of the rotationally symmetric aperture distribution: a
// zero-order Hankel transform over the annulus, by Simpson's rule.
#pragma once

#include <array>

#include "illumination/feed_model.h"

namespace biflect {

inline constexpr int patternCapacity = 2048;

// The level, relative to the axis, at which every program measures a half-power
// beamwidth: half the power, 10 log10(1/2) = -3.0103 dB.
inline constexpr double halfPowerLevel = -3.010299956639812;

struct PatternTables {
    int angleCount = 0;
    std::array<float, patternCapacity> angle{};  // degrees
    std::array<float, patternCapacity> level{};  // dB
};

// The normalised radii and the on-axis integral of one aperture distribution, computed
// once per pattern.
struct ApertureIntegral {
    std::array<float, gridSize> rho{};  // gridRadius / gridRadius(201)
    float radialStep = 0;
    float normFactor = 0;
};

ApertureIntegral prepareIntegral(const ApertureGrid& grid, const ApertureVoltage& voltage);

// Level in dB relative to the axis at `angle` degrees, for an aperture `diameter` across
// at `wavelength` (same unit).
float patternLevel(const ApertureIntegral& aperture, const ApertureVoltage& voltage, float diameter,
                   float wavelength, float angle);

}  // namespace biflect
