// The maps of biflect-explore over small grids of the typical reflector: every quantity,
// with and without a frequency, a grid too thin to map, and a range too far out to draw.
// No text overlaps another or leaves the page (support::figureTexts), and PLplot says
// nothing on the terminal.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "biflect-explore/figures.h"
#include "design/search_text.h"
#include "support/figure_text.h"
#include "support/svg_device.h"
#include "typical_problem.h"

namespace biflect::tools::explore {
namespace {

using design::testing::axisOf;
using design::testing::typical;

std::string faultsOf(const std::string& svg) {
    std::string text;
    for (const std::string& fault : support::layoutFaults(support::figureTexts(svg)))
        text += "\n  " + fault;
    return text;
}

// A run's marks as biflect-explore sets them: the grid's best, its refinement, with a
// frequency a "PO refined best" (here the refined best again, 0.2 dB lower) and the
// edges each lies on.
MapMarks marksOf(const Problem& problem, const std::vector<DesignPoint>& grid) {
    MapMarks marks;
    const std::optional<std::size_t> best = bestPoint(problem, grid);
    if (!best) return marks;
    marks.gridBest = grid[*best];
    marks.refinedBest = refine(problem, *marks.gridBest);
    if (problem.frequency) {
        marks.poRefinedBest = marks.refinedBest;
        marks.poRefinedDirectivity = marks.refinedBest->fullDiscDirectivity - 0.2;
    }
    for (const auto& [name, point] : {std::pair{"Best of the grid", marks.gridBest},
                                      {"Refined best by geometric optics", marks.refinedBest}}) {
        const std::string edge = edgeText(problem, *point);
        if (!edge.empty()) marks.edgeNotes.push_back(std::string(name) + ' ' + edge);
    }
    return marks;
}

struct MapCase {
    const char* name;
    Problem problem;
};

// Each map of each problem drawn as the run draws it.
void expectClearMaps(const MapCase& c, const std::vector<Quantity>& quantities) {
    const std::vector<DesignPoint> grid = designGrid(c.problem, 1);
    const MapMarks marks = marksOf(c.problem, grid);
    // physical optics stands in by the physical directivity, lower by 0.3 dB
    std::vector<double> po;
    for (const DesignPoint& point : grid)
        po.push_back(point.realizable() ? point.fullDiscDirectivity - 0.3
                                        : std::numeric_limits<double>::quiet_NaN());
    for (Quantity quantity : quantities) {
        ::testing::internal::CaptureStderr();
        const std::string svg = drawMap(c.problem, grid, quantity, marks, "m.svg",
                                        quantity == Quantity::PoDirectivity ? &po : nullptr);
        EXPECT_EQ("", ::testing::internal::GetCapturedStderr()) << c.name;
        const std::string faults = faultsOf(svg);
        EXPECT_TRUE(faults.empty()) << c.name << ", map " << int(quantity) << faults;
    }
}

TEST(MapLayout, EveryMapOfTheTypicalReflector) {
    Problem withFrequency = typical(axisOf(-20, 20, 4), axisOf(5, 60, 5), 5, 10);
    withFrequency.maxSubDiameter = 30;
    withFrequency.minSubWavelengths = 10;
    Problem noUnit = typical(axisOf(-20, 20, 4), axisOf(5, 60, 5), 5);
    noUnit.maxSubDiameter = 30;
    const Problem bestOnAnEdge = typical(axisOf(0, 10, 2.5), axisOf(5, 60, 5), 5, 10);
    Problem gaussian = typical(axisOf(-20, 20, 5), axisOf(5, 60, 5), 5, 10);
    gaussian.feed = GaussianFeed{-12, 35};
    const std::vector<Quantity> all = {Quantity::TotalLoss, Quantity::SubDiameter,
                                       Quantity::SubtendedAngle, Quantity::GoDirectivity,
                                       Quantity::PoDirectivity};
    const std::vector<Quantity> geometric = {Quantity::TotalLoss, Quantity::SubDiameter,
                                             Quantity::SubtendedAngle};
    expectClearMaps({"a frequency, both limits of the subreflector", withFrequency}, all);
    expectClearMaps({"the best on an edge of the plane", bestOnAnEdge}, all);
    expectClearMaps({"a Gaussian feed", gaussian}, all);
    expectClearMaps({"no frequency, no unit", noUnit}, geometric);
    expectClearMaps(
        {"one subreflector centre: points marked", typical(axisOf(10, 10, 1), axisOf(5, 60, 5), 5)},
        geometric);
}

// A plane PLplot cannot draw (1e30 and 1e30 plus a step are one double) is refused in
// the program's words, PLplot's warnings kept from the terminal.
TEST(MapLayout, APlaneTooFarOutIsRefused) {
    const Problem far = typical(axisOf(1e30f, 1e30f, 1), axisOf(5, 60, 5), 5);
    const std::vector<DesignPoint> grid = designGrid(far, 1);
    ::testing::internal::CaptureStderr();
    std::string error;
    try {
        drawMap(far, grid, Quantity::TotalLoss, marksOf(far, grid), "out/total-loss.svg");
    } catch (const support::FigureError& e) {
        error = e.what();
    }
    EXPECT_EQ("", ::testing::internal::GetCapturedStderr());
    EXPECT_EQ(
        "cannot draw \"out/total-loss.svg\": subreflector centres near 1e+30 are too large for "
        "a step of 1 to show in a map",
        error);
}

// What a map can show: ranges far from the origin, as long as their steps are not lost
// in their size (a double holds 15 to 16 digits).
TEST(MapLayout, PlanesAMapCanShow) {
    const struct {
        Axis subCentre, feedPosition;
        const char* refusal;
    } cases[] = {
        {axisOf(-20, 20, 1), axisOf(5, 60, 1), ""},
        {axisOf(1e6f, 1e6f + 40, 4), axisOf(5, 60, 5), ""},
        {axisOf(1e20f, 1.001e20f, 1e16f), axisOf(5, 60, 5), ""},
        {axisOf(1e30f, 1e30f, 1), axisOf(5, 60, 5),
         "subreflector centres near 1e+30 are too large for a step of 1 to show in a map"},
        {axisOf(-20, 20, 4), axisOf(-3e20f, -3e20f, 1000),
         "feed positions near -3e+20 are too large for a step of 1000 to show in a map"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.refusal, mapRefusal(typical(c.subCentre, c.feedPosition, 5)));
    }
}

}  // namespace
}  // namespace biflect::tools::explore
