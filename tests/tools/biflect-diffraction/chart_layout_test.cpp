// The charts of biflect-diffraction as its run builds them, over curves of the shapes an
// analysis gives (closed forms here): no text overlaps another or leaves the page
// (support::figureTexts), and no point is drawn as a glyph.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "biflect-diffraction/budget_text.h"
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
        {"defocus", defocusChart({-2, -1.5, -1, -0.5, 0, 0.5, 1, 1.5, 2},
                                 {-1.04, -0.6, -0.31, -0.1, 0, 0.01, -0.2, -0.45, -1.05},
                                 {-4.1, -2.5, -1.2, -0.3, 0, -0.35, -1.3, -2.6, -4.3}, 10)},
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

// The waterfall of a budget as a run draws it: the longest names, the smallest and the
// largest steps (a factor that rounds to nothing, a whole aperture shadowed), and a
// budget of few rows.
TEST(ChartLayout, EveryWaterfallOfARun) {
    Waterfall full{"Efficiency budget at 10 GHz",
                   "gain 45.33 dBi, aperture efficiency 48.1 %",
                   "Ideal 4 pi A / lambda^2",
                   "Gain",
                   48.5,
                   {{"Feed spillover past the subreflector", -0.29},
                    {"Feed power into the blocked cone", -1.022},
                    {"Polarisation (Ludwig 3 cross-polar)", -1e-9},
                    {"Illumination over the unblocked aperture", -0.56},
                    {"Phase", 0},
                    {"Subreflector blockage", -0.347},
                    {"Subreflector spillover past the main rim (PO)", -0.047},
                    {"Diffraction, the rest of PO against GO", 0.15},
                    {"Feed cylinder blockage", -12.5},
                    {"Strut blockage", -0.48},
                    {"Main reflector surface error (Ruze)", -1.715},
                    {"Subreflector surface error (Ruze)", -0.036}}};
    Waterfall shadowed = full;
    shadowed.steps[8].db = -std::numeric_limits<double>::infinity();
    Waterfall few = full;
    few.steps.resize(2);
    for (const Waterfall& w : {full, shadowed, few}) {
        const std::string svg = drawWaterfall(w, "w.svg");
        const std::string faults = faultsOf(svg);
        EXPECT_TRUE(faults.empty()) << w.steps.size() << faults;
        // every name shows, whole
        std::size_t names = 0;
        for (const support::TextBox& box : support::figureTexts(svg).boxes)
            for (const WaterfallStep& step : w.steps) names += box.text == step.label;
        EXPECT_EQ(w.steps.size(), names);
    }
}

// budget.csv: the factors between the ideal directivity and the gain, a factor of nothing
// left an empty cell with its remark, the gain the ideal less every factor.
TEST(BudgetText, TheCsvRowsAddUpToTheGain) {
    budget::Budget b;
    b.idealDbi = 48.5;
    b.factors = {{"feed_spillover", "Feed spillover", 0.9, "feed pattern"},
                 {"strut_blockage", "Strut blockage", 0, "struts"}};
    b.gainDbi = -std::numeric_limits<double>::infinity();
    const std::string csv = budgetCsv(b);
    EXPECT_EQ(0u, csv.find("name,linear,db,depends_on,remark\n"
                           "ideal_directivity,70794.6,48.5000,diameter and frequency,\n"
                           "feed_spillover,0.900000,-0.4576,feed pattern,\n"
                           "strut_blockage,0.000000,,struts,the whole aperture is shadowed\n"))
        << csv;
    EXPECT_EQ(std::string::npos, csv.find("inf")) << csv;
}

}  // namespace
}  // namespace biflect::tools::diffraction
