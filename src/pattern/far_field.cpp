/*
 * Computes the far-field amplitude pattern of the circular aperture from the feed's aperture
 * voltage. prepareIntegral runs first: it scales the grid radii to the rim and sets the factor
 * that patternLevel uses to place each angle relative to its reference. farFieldPattern reads the
 * sweep, fills the pattern tables and prints each row.
 */
#include "pattern/far_field.h"

#include <cmath>

#include "driver/dialogue.h"
#include "driver/format.h"
#include "driver/rows.h"
#include "numeric/numeric.h"

namespace biflect {

void prepareIntegral(const ApertureGrid& grid, const Illumination& feed,
                     ApertureIntegral& aperture) {
    const double rim = grid.gridRadius[gridSize - 1];
    aperture.radialStep = float((double(grid.gridRadius[1]) - double(grid.gridRadius[0])) / rim);
    std::array<float, gridSize> weighted;
    for (int i = 0; i < gridSize; ++i) {
        aperture.rho[i] = float(double(grid.gridRadius[i]) / rim);
        weighted[i] = float(double(aperture.rho[i]) * double(feed.apertureVoltage[i]));
    }
    // The inverse of the weighted integral, so a pattern integral equal to it gives 20 log10 1 = 0
    // dB.
    aperture.normFactor = float(1 / double(SIMP(weighted.data(), gridSize, aperture.radialStep)));
}

float patternLevel(const ApertureIntegral& aperture, const Illumination& feed, float diameter,
                   float wavelength, float angle) {
    // The angle's sign is dropped, so -5 and 5 degrees give the same level.
    const float theta = float(std::fabs(double(angle)) * double(degToRad));
    // With D 100, wavelength 1.2 and an angle of 1 degree, u is about 4.57.
    const float u =
        float(double(pi) * double(diameter) * std::sin(double(theta)) / double(wavelength));
    std::array<float, gridSize> integrand;
    for (int i = 0; i < gridSize; ++i) {
        const float bessel = BESSJ0(float(double(u) * double(aperture.rho[i])));
        integrand[i] =
            float(double(bessel) * double(feed.apertureVoltage[i]) * double(aperture.rho[i]));
    }
    const float integral = SIMP(integrand.data(), gridSize, aperture.radialStep);
    return float(20 * std::log10(std::fabs(double(integral) * double(aperture.normFactor))));
}

void farFieldPattern(Dialogue& io, const GeneralizedReflector& reflector, const ApertureGrid& grid,
                     const Illumination& feed, float wavelength, float directivity,
                     PatternTables& pattern) {
    io.prompt({" Enter angle  start,stop,step "});
    float start = 0, stop = 0, step = 0;
    io.read(start, stop, step);
    const RowCount count = sweepRows(start, stop, step);
    io.prompt({" Normalized pattern? "});
    const bool normalized = io.yes();
    ApertureIntegral aperture;
    prepareIntegral(grid, feed, aperture);
    if (!normalized)
        io.put(To::Both, {slash, " Without Diffraction Loss from Finite Subreflector"});
    io.put(To::Both, {slash, " Pattern Angle  Amplitude dB"});
    // This is checked after the headers are printed, so a refused sweep still shows them. A zero
    // step, a count that cannot be represented, or more rows than patternCapacity leaves the
    // tables unchanged.
    if (step == 0 || !count.representable || count.rows > patternCapacity) {
        io.put(To::Screen, {" Pattern not made: ", rowsRefusal(count, 0, patternCapacity)});
        return;
    }
    pattern.angleCount = count.rows > 0 ? count.rows : 0;
    for (int j = 0; j < pattern.angleCount; ++j) {
        // Each angle comes from its index rather than from adding steps, so rounding does not
        // build up. With start -10 and step 0.5, j 4 gives -8.
        const float angle = float(double(j) * double(step) + double(start));
        float level = patternLevel(aperture, feed, reflector.diameter, wavelength, angle);
        if (!normalized) level = float(double(level) + double(directivity));
        pattern.angle[j] = angle;
        pattern.level[j] = level;
        io.put(To::Both, {F(12, 4, angle), F(13, 2, level)});
    }
}

}  // namespace biflect
