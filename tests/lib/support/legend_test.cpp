#include "support/legend.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

namespace biflect::support {
namespace {

using Lines = std::vector<std::vector<AreaPoint>>;

// A cluster of markers inside the 0.3 by 0.3 box of each corner named.
Lines markersIn(std::vector<LegendPlace> corners) {
    Lines lines;
    for (LegendPlace corner : corners) {
        const bool right = corner == LegendPlace::TopRight || corner == LegendPlace::BottomRight;
        const bool top = corner == LegendPlace::TopRight || corner == LegendPlace::TopLeft;
        lines.push_back({{right ? 0.9 : 0.1, top ? 0.9 : 0.1}});
    }
    return lines;
}

TEST(LegendPlacement, DataInThreeCornersLeavesTheFourth) {
    using P = LegendPlace;
    const struct {
        std::vector<P> filled;
        P expected;
    } cases[] = {
        {{}, P::TopRight},
        {{P::TopRight, P::TopLeft, P::BottomRight}, P::BottomLeft},
        {{P::TopRight, P::TopLeft, P::BottomLeft}, P::BottomRight},
        {{P::TopRight, P::BottomRight, P::BottomLeft}, P::TopLeft},
        {{P::TopLeft, P::BottomRight, P::BottomLeft}, P::TopRight},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, placeLegend(markersIn(c.filled), 0.3, 0.3))
            << c.filled.size() << " corners filled";
    }
}

TEST(LegendPlacement, DataEverywhereSendsTheLegendOutside) {
    Lines grid;
    for (int i = 0; i <= 20; ++i) {
        grid.emplace_back();
        for (int j = 0; j <= 20; ++j) grid.back().push_back({0.05 * i, 0.05 * j});
    }
    EXPECT_EQ(LegendPlace::Outside, placeLegend(grid, 0.1, 0.1));
    // a box wider than the area fits no corner, even of an empty figure
    EXPECT_EQ(LegendPlace::Outside, placeLegend({}, 1.2, 0.1));
}

TEST(LegendPlacement, ASegmentThroughACornerCoversIt) {
    // the diagonal from (0.5, 1) to (1, 0.5) crosses the top right box [0.7, 1] x [0.7, 1]
    // at (0.75, 0.75), with both of its ends outside the box
    EXPECT_EQ(LegendPlace::TopLeft, placeLegend({{{0.5, 1.0}, {1.0, 0.5}}}, 0.3, 0.3));
    // a horizontal line at y = 0.5 passes below the top boxes and above the bottom ones
    EXPECT_EQ(LegendPlace::TopRight, placeLegend({{{0, 0.5}, {1, 0.5}}}, 0.3, 0.3));
    // a rising line from the lower left to the upper right corner meets both of them
    EXPECT_EQ(LegendPlace::TopLeft, placeLegend({{{0, 0}, {1, 1}}}, 0.3, 0.3));
    // a marker on the box's edge counts as inside
    EXPECT_EQ(LegendPlace::TopLeft, placeLegend({{{0.7, 0.7}}}, 0.3, 0.3));
}

TEST(LegendPlacement, PointsThatAreNotNumbersAreSkipped) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(LegendPlace::TopRight, placeLegend({{{0.1, 0.1}, {nan, 0.9}, {0.2, 0.1}}}, 0.3, 0.3));
}

// Three candidates for a label: left of a point, right of it, above it.
TEST(LabelPlacement, FirstCandidateClearOfLabelsAndLines) {
    const AreaBox left{0.2, 0.4, 0.45, 0.55}, right{0.6, 0.8, 0.45, 0.55},
        above{0.4, 0.6, 0.6, 0.7}, outside{-0.1, 0.1, 0.45, 0.55};
    const std::vector<AreaBox> candidates{outside, left, right, above};
    const AreaLines none;
    const AreaLines throughLeft{{{0.3, 0}, {0.3, 1}}};  // a line across the left box
    const AreaLines throughBoth{{{0, 0.5}, {1, 0.5}}};  // across left and right
    const AreaLines everywhere{{{0, 0.5}, {1, 0.5}}, {{0.5, 0}, {0.5, 1}}};
    const std::vector<AreaBox> noLabels;
    const std::vector<AreaBox> labelAtLeft{{0.25, 0.35, 0.5, 0.6}};    // overlaps the left box
    const std::vector<AreaBox> labelNearRight{{0.81, 0.9, 0.4, 0.5}};  // 0.01 from the right box
    const struct {
        const char* name;
        const AreaLines& lines;
        const std::vector<AreaBox>& taken;
        double gap;
        std::optional<std::size_t> expected;
    } cases[] = {
        {"nothing in the way: the first within the area", none, noLabels, 0, 1},
        {"a line across the first", throughLeft, noLabels, 0, 2},
        {"lines across the first two", throughBoth, noLabels, 0, 3},
        {"lines across all: the first within the area", everywhere, noLabels, 0, 1},
        {"a label over the first", none, labelAtLeft, 0, 2},
        {"a label over the first, one near the second", none,
         std::vector<AreaBox>{labelAtLeft[0], labelNearRight[0]}, 0.02, 3},
        {"the same within the gap", none, std::vector<AreaBox>{labelAtLeft[0], labelNearRight[0]},
         0.005, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, placeLabel(candidates, c.lines, c.taken, c.gap, c.gap)) << c.name;
    }
    // no room at all
    EXPECT_EQ(std::nullopt, placeLabel({outside}, none, noLabels, 0, 0));
}

}  // namespace
}  // namespace biflect::support
