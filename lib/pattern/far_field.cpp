/*
 * Normalises the grid's radii to the rim and integrates voltage times radius once, so that each
 * angle's level needs only the Bessel-weighted integral scaled by its reciprocal. patternLevel
 * needs the ApertureIntegral that prepareIntegral made from the same grid and voltage.
 */
#include "pattern/far_field.h"

#include <cmath>

#include "numeric/numeric.h"

namespace biflect {

ApertureIntegral prepareIntegral(const ApertureGrid& grid, const ApertureVoltage& voltage) {
    ApertureIntegral aperture;
    const double rim = grid.gridRadius[gridSize - 1];
    // Simpson's rule takes one step, so the spacing of the first two radii, in rim units, stands
    // for the whole grid.
    aperture.radialStep = float((double(grid.gridRadius[1]) - double(grid.gridRadius[0])) / rim);
    std::array<float, gridSize> weighted;
    for (int i = 0; i < gridSize; ++i) {
        aperture.rho[i] = float(double(grid.gridRadius[i]) / rim);
        weighted[i] = float(double(aperture.rho[i]) * double(voltage[i]));
    }
    // On the axis J0 is 1, so patternLevel's integral equals this one and the level there is 0 dB.
    aperture.normFactor = float(1 / double(SIMP(weighted.data(), gridSize, aperture.radialStep)));
    return aperture;
}

float patternLevel(const ApertureIntegral& aperture, const ApertureVoltage& voltage, float diameter,
                   float wavelength, float angle) {
    // The angle in radians is part of u's formula, not a stored value of its own.
    const float u =
        float(double(pi) * double(diameter) *
              std::sin(std::fabs(double(angle)) * double(degToRad)) / double(wavelength));
    std::array<float, gridSize> integrand;
    for (int i = 0; i < gridSize; ++i) {
        const float bessel = BESSJ0(float(double(u) * double(aperture.rho[i])));
        integrand[i] = float(double(bessel) * double(voltage[i]) * double(aperture.rho[i]));
    }
    const float integral = SIMP(integrand.data(), gridSize, aperture.radialStep);
    return float(20 * std::log10(std::fabs(double(integral) * double(aperture.normFactor))));
}

}  // namespace biflect
