#include "illumination/feed_model.h"

#include <cmath>
#include <limits>

#include "numeric/numeric.h"

namespace biflect {
namespace {

// PATEXP's own degree factor, one bit below degToRad; the exponents depend on it.
constexpr float patexpDegToRad = 0.01745329f;

// The space factors start below any real value, so the first point replaces it.
constexpr float noLargestFactor = -5000;

}  // namespace

float PATEXP(float beamwidth, float level, int multiplier) {
    // a is a quarter of the beamwidth: the half-angle of the cos(theta/2) pattern at the
    // beamwidth's edge.
    const float a = float(double(multiplier) * double(beamwidth) * double(patexpDegToRad) * 0.25);
    const float c = float(std::cos(double(a)));
    if (c <= 0) return 0;
    return float(-std::fabs(double(level)) / (20 * std::log10(double(c))));
}

float TAPERL(const float* radii, const float* voltages, int count) {
    if (count > taperCapacity) return std::numeric_limits<float>::quiet_NaN();
    float work[taperCapacity] = {};
    float rmax = 0;
    for (int i = 0; i < count; ++i) {
        if (radii[i] > rmax) rmax = radii[i];
    }
    // Efficiency (int |v| r dr)^2 / ((rmax^2/2) int v^2 r dr): a = 2 s1^2, b = rmax^2 s2.
    for (int i = 0; i < count; ++i) work[i] = float(std::fabs(double(voltages[i])) * radii[i]);
    float s1 = 0;
    STINT(radii, work, count, s1);
    const float a = float(2 * double(s1) * double(s1));
    for (int i = 0; i < count; ++i)
        work[i] = float(double(voltages[i]) * double(voltages[i]) * double(radii[i]));
    float s2 = 0;
    STINT(radii, work, count, s2);
    const float b = float(double(rmax) * double(rmax) * double(s2));
    return float(10 * std::log10(std::fabs(double(a) / double(b))));
}

float spilloverLoss(float feedExponent, float innerFeedAngle, float edgeAngle) {
    // The power pattern cos(theta/2)^(2Q) integrates over the sphere in closed form: the
    // fraction inside the cone of half-angle t is 1 - cos(t/2)^(2Q+2), so the fraction
    // between two cones is the difference of cos^(2Q+2) at their half-angles.
    const float p = float((double(feedExponent) + 1) * 2);
    const float inner = float(std::pow(std::cos(double(innerFeedAngle) / 2), double(p)));
    const float edge = float(std::pow(std::cos(std::fabs(double(edgeAngle)) / 2), double(p)));
    return float(10 * std::log10(double(inner) - double(edge)));
}

ApertureGrid buildApertureGrid(float diameter, float subRadius, const FeedTable& table) {
    ApertureGrid grid;
    float largest = noLargestFactor;
    std::array<float, gridSize>& s = grid.spaceFactor;
    for (int i = 0; i < gridSize; ++i) {
        const float r =
            float(double(subRadius) +
                  double(i) * (double(diameter) - 2 * double(subRadius)) / (2 * gridIntervals));
        float phi = 0, deriv = 0;
        feedAngleAt(table, r, phi, deriv);
        grid.gridRadius[i] = r;
        grid.gridFeedAngle[i] = phi;
        // The feed's solid angle per aperture area, sin(phi) dphi / (r dr). On the axis
        // sin(phi)/r tends to phi', so the ratio tends to phi' squared.
        s[i] = r == 0
                   ? float(double(deriv) * double(deriv))
                   : float(std::fabs(std::sin(std::fabs(double(phi))) * double(deriv) / double(r)));
        if (s[i] > largest) largest = s[i];
    }
    for (float& value : s) value = float(double(value) / double(largest));
    return grid;
}

ApertureVoltage apertureDistribution(float feedExponent, const ApertureGrid& grid) {
    ApertureVoltage v;
    float largest = 0;
    for (int i = 0; i < gridSize; ++i) {
        v[i] = float(std::pow(std::cos(double(grid.gridFeedAngle[i]) / 2), double(feedExponent)) *
                     std::sqrt(double(grid.spaceFactor[i])));
        if (v[i] > largest) largest = v[i];
    }
    for (float& value : v) value = float(double(value) / double(largest));
    return v;
}

float taperLoss(const ApertureGrid& grid, const ApertureVoltage& voltage) {
    return TAPERL(grid.gridRadius.data(), voltage.data(), gridSize);
}

namespace {

// The parts of cos^Q's spillover by the same closed form as spilloverLoss.
void cosQParts(float feedExponent, float innerFeedAngle, float edgeAngle, Illumination& out) {
    const double p = double(float((double(feedExponent) + 1) * 2));
    const double inner = std::pow(std::cos(double(innerFeedAngle) / 2), p);
    const double edge = std::pow(std::cos(std::fabs(double(edgeAngle)) / 2), p);
    out.spilloverLoss = spilloverLoss(feedExponent, innerFeedAngle, edgeAngle);
    out.pastEdgeLoss = float(10 * std::log10(1 - edge));
    out.blockedConeLoss = float(10 * std::log10(inner));
}

}  // namespace

void spilloverParts(const FeedModel& feed, float innerFeedAngle, float edgeAngle,
                    Illumination& out) {
    if (const auto* c = std::get_if<CosQFeed>(&feed)) {
        cosQParts(feedExponent(c->beamwidth, c->level), innerFeedAngle, edgeAngle, out);
        return;
    }
    const double total = powerWithin(feed, feedReach(feed));
    const double inner = powerWithin(feed, double(innerFeedAngle)) / total;
    const double edge = powerWithin(feed, std::fabs(double(edgeAngle))) / total;
    out.spilloverLoss = float(10 * std::log10(edge - inner));
    out.pastEdgeLoss = float(10 * std::log10(edge));
    out.blockedConeLoss = float(10 * std::log10(1 - inner));
}

ApertureVoltage apertureDistribution(const FeedModel& feed, const ApertureGrid& grid) {
    if (const auto* c = std::get_if<CosQFeed>(&feed))
        return apertureDistribution(feedExponent(c->beamwidth, c->level), grid);
    ApertureVoltage v;
    float largest = 0;
    for (int i = 0; i < gridSize; ++i) {
        v[i] = float(meanVoltage(feed, double(grid.gridFeedAngle[i])) *
                     std::sqrt(double(grid.spaceFactor[i])));
        if (v[i] > largest) largest = v[i];
    }
    for (float& value : v) value = float(double(value) / double(largest));
    return v;
}

Illumination illuminate(const FeedModel& feed, const DualDesign& design, const FeedTable& table,
                        const ApertureGrid& grid) {
    if (const auto* c = std::get_if<CosQFeed>(&feed))
        return illuminate(feedExponent(c->beamwidth, c->level), design, table, grid);
    Illumination out;
    out.feedExponent = std::numeric_limits<float>::quiet_NaN();
    spilloverParts(feed, table.innerFeedAngle, design.edgeAngle, out);
    out.apertureVoltage = apertureDistribution(feed, grid);
    out.taperLoss = taperLoss(grid, out.apertureVoltage);
    return out;
}

Illumination illuminate(float feedExponent, const DualDesign& design, const FeedTable& table,
                        const ApertureGrid& grid) {
    Illumination feed;
    feed.feedExponent = feedExponent;
    cosQParts(feedExponent, table.innerFeedAngle, design.edgeAngle, feed);
    feed.apertureVoltage = apertureDistribution(feedExponent, grid);
    feed.taperLoss = taperLoss(grid, feed.apertureVoltage);
    return feed;
}

}  // namespace biflect
