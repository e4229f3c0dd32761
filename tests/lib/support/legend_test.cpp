#include "support/legend.h"

#include <gtest/gtest.h>

#include <limits>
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

}  // namespace
}  // namespace biflect::support
