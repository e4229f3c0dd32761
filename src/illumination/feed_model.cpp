/*
 * Models the feed as cos(theta/2)^Q and turns it into aperture quantities. buildApertureGrid
 * samples the fitted feed spline at evenly spaced aperture radii and derives a normalised space
 * factor. apertureDistribution weights the feed voltage by that factor's square root, and TAPERL
 * and spilloverLossOf turn a distribution or exponent into losses in dB. The grid must be built
 * before any distribution.
 */
#include "illumination/feed_model.h"

#include <cmath>
#include <limits>

#include "numeric/numeric.h"

namespace biflect {

float PATEXP(float beamwidth, float level, int multiplier) {
    // The beamwidth is converted from degrees and quartered, once for the half beamwidth and once
    // for theta/2. Beamwidth 60 and level 10 give a = 15 degrees, cos 0.9659, 20 log10 of -0.301,
    // so Q is about 33.2.
    const float a = float(double(multiplier) * double(beamwidth) * double(0.01745329f) * 0.25);
    const float c = float(std::cos(double(a)));
    if (c <= 0) return 0;
    return float(-std::fabs(double(level)) / (20 * std::log10(double(c))));
}

float TAPERL(const float* radii, const float* voltages, int count) {
    // The check comes first so the fixed work table is never overrun.
    if (count > taperCapacity) return std::numeric_limits<float>::quiet_NaN();
    float work[taperCapacity] = {};
    float rmax = 0;
    for (int i = 0; i < count; ++i) {
        if (radii[i] > rmax) rmax = radii[i];
    }
    for (int i = 0; i < count; ++i) work[i] = float(std::fabs(double(voltages[i])) * radii[i]);
    float s1 = 0;
    STINT(radii, work, count, s1);
    // a and b form 2(integral of abs(v) r)^2 over rmax^2 times the integral of v^2 r, taking
    // STINT's results as those integrals. A uniform voltage from 0 to rmax makes a equal b, a loss
    // of 0 dB.
    const float a = float(2 * double(s1) * double(s1));
    for (int i = 0; i < count; ++i)
        work[i] = float(double(voltages[i]) * double(voltages[i]) * double(radii[i]));
    float s2 = 0;
    STINT(radii, work, count, s2);
    const float b = float(double(rmax) * double(rmax) * double(s2));
    return float(10 * std::log10(std::fabs(double(a) / double(b))));
}

float spilloverLossOf(float feedExponent, float innerFeedAngle, float edgeAngle) {
    const float p = float((double(feedExponent) + 1) * 2);
    // The power fraction between the two cones is cos^p at the inner angle minus cos^p at the
    // edge, with p = 2(Q + 1).
    const float inner = float(std::pow(std::cos(double(innerFeedAngle) / 2), double(p)));
    const float edge = float(std::pow(std::cos(std::fabs(double(edgeAngle)) / 2), double(p)));
    return float(10 * std::log10(double(inner) - double(edge)));
}

void buildApertureGrid(float diameter, float subRadius, const FeedTable& table,
                       ApertureGrid& grid) {
    float largest = -5000;
    std::array<float, gridSize>& s = grid.spaceFactor;
    for (int i = 0; i < gridSize; ++i) {
        // Dividing by 400, twice gridSize - 1, puts i = 0 at subRadius and i = 200 at diameter/2.
        const float r =
            float(double(subRadius) + double(i) * (double(diameter) - 2 * double(subRadius)) / 400);
        float phi = 0, deriv = 0;
        feedAngleAt(table, r, phi, deriv);
        grid.gridRadius[i] = r;
        grid.gridFeedAngle[i] = phi;
        // On the axis sin(phi)/r tends to phi', so the ratio tends to phi' squared.
        s[i] = r == 0
                   ? float(double(deriv) * double(deriv))
                   : float(std::fabs(std::sin(std::fabs(double(phi))) * double(deriv) / double(r)));
        if (s[i] > largest) largest = s[i];
    }
    // Normalising by the largest value puts the peak at 1.
    for (float& value : s) value = float(double(value) / double(largest));
}

void apertureDistribution(float feedExponent, const ApertureGrid& grid, Illumination& feed) {
    feed.feedExponent = feedExponent;
    std::array<float, gridSize>& v = feed.apertureVoltage;
    float largest = 0;
    for (int i = 0; i < gridSize; ++i) {
        v[i] = float(std::pow(std::cos(double(grid.gridFeedAngle[i]) / 2), double(feedExponent)) *
                     std::sqrt(double(grid.spaceFactor[i])));
        if (v[i] > largest) largest = v[i];
    }
    for (float& value : v) value = float(double(value) / double(largest));
}

}  // namespace biflect
