// The charts of biflect-diffraction as its run builds them, over curves of the shapes an
// analysis gives (closed forms here): no text overlaps another or leaves the page
// (support::figureTexts), and no point is drawn as a glyph.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "biflect-diffraction/figures.h"
#include "support/figure_text.h"

namespace biflect::tools::diffraction {
namespace {

constexpr double pi = 3.14159265358979;

std::string faultsOf(const std::string& svg) {
    std::string text;
    for (const std::string& fault : support::layoutFaults(support::figureTexts(svg)))
        text += "\n  " + fault;
    return text;
}

// Along the aperture from the subreflector's shadow to the rim, `n` points: a taper of
// 10 dB to the rim with the ripple of diffraction, and phases rippling about 0.
PlaneCurves amplitude(int n) {
    PlaneCurves c;
    for (int i = 0; i < n; ++i) {
        const double r = 14 + 36.0 * i / (n - 1), t = (r - 14) / 36;
        c.x.push_back(r);
        c.go.push_back(-10 * t * t);
        c.ePlane.push_back(-10 * t * t + 0.6 * std::sin(r / 2));
        c.hPlane.push_back(-10 * t * t - 0.4 * std::sin(r / 2));
    }
    return c;
}

PlaneCurves phase(int n) {
    PlaneCurves c;
    for (int i = 0; i < n; ++i) {
        const double r = 14 + 36.0 * i / (n - 1);
        c.x.push_back(r);
        c.go.push_back(0);
        c.ePlane.push_back(8 * std::sin(r / 4) - 0.2 * (r - 14));
        c.hPlane.push_back(5 * std::sin(r / 4) - 0.3 * (r - 14));
    }
    return c;
}

// The pattern of a uniform circular aperture of 33 wavelengths, 2 J1(x)/x, from 0 to
// `stop` degrees, its peak 46 dBi, and a cross-polar level 30 dB below it.
PlaneCurves pattern(int n, double stop, std::vector<double>& cross) {
    PlaneCurves c;
    for (int i = 0; i < n; ++i) {
        const double angle = stop * i / (n - 1);
        const double x = pi * 33 * std::sin(angle * pi / 180);
        const double field = x < 1e-9 ? 1 : 2 * std::cyl_bessel_j(1.0, x) / x;
        const double level = 46 + 20 * std::log10(std::max(std::fabs(field), 1e-6));
        c.x.push_back(angle);
        c.go.push_back(level);
        c.ePlane.push_back(level - 0.3);
        c.hPlane.push_back(level - 0.2);
        cross.push_back(level - 30 - 10 * std::cos(angle));
    }
    return c;
}

// The pattern of `levels` against ITU-R S.465's mask for 33 wavelengths (phi_min 3.03
// degrees), which its sidelobes pass near 3.5 and 5 degrees.
Chart maskedPattern(const PlaneCurves& levels, const std::vector<double>& cross) {
    Chart chart = patternChart(levels, cross, 10, 46.28, 46.02);
    std::vector<double> mask;
    for (double angle : levels.x)
        mask.push_back(angle < 3.03 ? NAN : 32 - 25 * std::log10(angle) - 5);
    addMask(chart, "ITU-R S.465", levels.x, mask, levels.go,
            "NOT met: smallest margin -3.21 dB at 3.45 deg in the H-plane (shaded)");
    return chart;
}

TEST(ChartLayout, EveryChartOfARun) {
    std::vector<double> cross, fewCross, wideCross;
    const PlaneCurves levels = pattern(201, 5, cross);
    const PlaneCurves fewLevels = pattern(11, 10, fewCross);
    const PlaneCurves wideLevels = pattern(401, 10, wideCross);
    const Chart masked = maskedPattern(wideLevels, wideCross);
    EXPECT_FALSE(masked.shades.empty());
    const struct {
        const char* name;
        Chart chart;
    } cases[] = {
        {"aperture amplitude, points marked", apertureAmplitudeChart(amplitude(40), "in", 10)},
        {"aperture amplitude", apertureAmplitudeChart(amplitude(300), "cm", 12.5)},
        {"aperture phase, its long subtitle", aperturePhaseChart(phase(40), "in", 10)},
        {"aperture phase", aperturePhaseChart(phase(300), "ft", 0.75)},
        {"pattern", patternChart(levels, cross, 10, 46.28, 46.02)},
        {"pattern, rows marked", patternChart(fewLevels, fewCross, 40, 58.1234, 57.9876)},
        {"pattern with a mask, shaded where passed", masked},
        {"diffraction loss",
         diffractionLossChart({5, 10, 15, 20, 25, 30, 35, 40},
                              {-0.44, -0.27, -0.2, -0.18, -0.16, -0.15, -0.145, -0.14})},
    };
    for (const auto& c : cases) {
        const std::string svg = drawChart(c.chart, "c.svg");
        const std::string faults = faultsOf(svg);
        EXPECT_TRUE(faults.empty()) << c.name << faults;
        // every text is a word of the chart: none is a point's glyph
        for (const support::TextBox& box : support::figureTexts(svg).boxes)
            EXPECT_NE("\u25cb", box.text) << c.name;
    }
}

}  // namespace
}  // namespace biflect::tools::diffraction
