#include "design/search.h"

#include <gtest/gtest.h>

#include <cmath>

#include <cstdio>
#include <string>
#include <vector>
#include "support/format.h"
#include "typical_problem.h"

namespace biflect::design {
using namespace biflect::support;
namespace {

// Every field of a design, each to the float's last bit, for comparing designs whole.
std::string bitsOf(const DesignPoint& d) {
    char text[256];
    std::snprintf(text, sizeof text, "%a %a %d %a %a %a %a %a %a %a", double(d.subCentre),
                  double(d.feedPosition), int(d.verdict), double(d.subDiameter),
                  double(d.subtendedAngle), double(d.innerFeedAngle), double(d.spilloverLoss),
                  double(d.taperLoss), double(d.totalLoss), double(d.directivity));
    return text;
}

std::string designsCsv(const std::vector<DesignPoint>& grid) {
    std::string all;
    for (const DesignPoint& d : grid) all += bitsOf(d) + "\n";
    return all;
}

using testing::axisOf;
using testing::typical;

TEST(Axis, CountsAsTheProgramCountsASweep) {
    struct Case {
        float start, stop, step;
        int count;  // trunc((stop - start)/step + 1.4), by hand
    } cases[] = {
        {10, 30, 5, 5},        // stop included
        {10, 32, 5, 5},        // 5.8 -> 5
        {10, 33, 5, 6},        // 6.0 in float: the last value passes stop
        {-20, 20, 0.5f, 81},   // the grid of the issue
        {20, -20, -0.5f, 81},  // stepping down
        {7, 7, 1, 1},          // a single value
        {10, 9.7f, 1, 1},      // stop 0.3 step behind start still gives start
    };
    for (const Case& c : cases) {
        Axis a{c.start, c.stop, c.step, 0};
        ASSERT_TRUE(countAxis(a)) << c.start << ":" << c.stop << ":" << c.step;
        EXPECT_EQ(c.count, a.count) << c.start << ":" << c.stop << ":" << c.step;
    }
    Axis zero{0, 10, 0, 0}, behind{10, 0, 1, 0};
    EXPECT_FALSE(countAxis(zero));
    EXPECT_FALSE(countAxis(behind));
}

TEST(Axis, ValuesAndBounds) {
    const Axis down = axisOf(20, -20, -0.5f);
    EXPECT_EQ(20.0f, down.at(0));
    EXPECT_EQ(10.0f, down.at(20));
    EXPECT_EQ(-20.0f, down.low());
    EXPECT_EQ(20.0f, down.high());
}

// The worked design of examples/typical.ans: subreflector centre 10, feed 30, angle step
// 10; task 0 prints these digits for it.
TEST(Designer, TypicalDesignPrintsTheNumbersOfTask0) {
    Problem p = typical(axisOf(10, 10, 1), axisOf(30, 30, 1), 10);
    p.frequency = 10;
    p.unit = 1;
    Designer designer(p);
    const DesignPoint d = designer.design(10, 30);
    EXPECT_EQ(DesignVerdict::Realizable, d.verdict);
    EXPECT_EQ("  27.7128", F(9, 4, d.subDiameter));
    EXPECT_EQ("   64.408", F(9, 3, d.subtendedAngle));
    EXPECT_EQ("     9.15", F(9, 2, d.innerFeedAngle));
    EXPECT_EQ("  -1.312", F(8, 3, d.spilloverLoss));
    EXPECT_EQ("  -0.907", F(8, 3, d.taperLoss));
    // the loss sweep's row at 60 deg: -1.312 + -0.907
    EXPECT_EQ("    -2.219", F(10, 3, d.totalLoss));
    EXPECT_EQ("    45.94", F(9, 2, d.directivity));
}

TEST(Designer, VerdictsOfTheTable) {
    struct Case {
        float k, subCentre, feedPosition;
        float rimAngle;
        DesignVerdict verdict;
        bool losses;
    } cases[] = {
        // every feed angle negative: one sign, realizable
        {1, -20, 30, 60, DesignVerdict::Realizable, true},
        // the feed angle rises to 1.775 deg and falls to -16.446: double-valued, but the
        // table is fitted and task 0 goes on to the losses
        {0.5f, 20, 60, 60, DesignVerdict::Unrealizable, true},
        // a sphere seen to 120 deg: the aperture radius stops growing at 90
        {0, 10, 30, 120, DesignVerdict::NotFitted, false},
    };
    for (const Case& c : cases) {
        Problem p = typical(axisOf(c.subCentre, c.subCentre, 1),
                            axisOf(c.feedPosition, c.feedPosition, 1), 10);
        p.k = c.k;
        p.rimAngle = c.rimAngle;
        Designer designer(p);
        const DesignPoint d = designer.design(c.subCentre, c.feedPosition);
        EXPECT_EQ(c.verdict, d.verdict) << c.k << " " << c.subCentre;
        EXPECT_EQ(c.losses, std::isfinite(d.spilloverLoss)) << c.k << " " << c.subCentre;
        EXPECT_TRUE(std::isnan(d.directivity));  // no frequency
        EXPECT_EQ(c.verdict == DesignVerdict::Realizable, eligible(p, d));
    }
}

// A plane that holds designs of every verdict: the ones outside the model are never
// eligible, so never the best, though their totals may be higher.
TEST(Best, NeverADesignOutsideTheModel) {
    const Problem p = typical(axisOf(5, 20, 5), axisOf(5, 30, 5), 10);
    const std::vector<DesignPoint> grid = designGrid(p, 2);
    int outside[3] = {0, 0, 0};
    for (const DesignPoint& d : grid) {
        if (!representable(d.verdict)) {
            EXPECT_FALSE(eligible(p, d)) << d.subCentre << " " << d.feedPosition;
            outside[int(d.verdict) - int(DesignVerdict::SubreflectorTooWide)] += 1;
        }
    }
    for (int count : outside) EXPECT_GT(count, 0);
    const std::optional<std::size_t> best = bestPoint(p, grid);
    ASSERT_TRUE(best);
    EXPECT_TRUE(grid[*best].realizable());
    EXPECT_TRUE(refine(p, grid[*best]).realizable());
}

TEST(Grid, PointsAreTheDesignsOfTheirPositions) {
    const Problem p = typical(axisOf(-20, 20, 10), axisOf(10, 30, 10), 10);
    ASSERT_EQ(15u, pointCount(p));
    const std::vector<DesignPoint> grid = designGrid(p, 2);
    ASSERT_EQ(15u, grid.size());
    // point p is sub-centre p / 3, feed p % 3: (10, 30) is 3 * 3 + 2
    EXPECT_EQ(10.0f, grid[11].subCentre);
    EXPECT_EQ(30.0f, grid[11].feedPosition);
    Designer designer(p);
    EXPECT_EQ(bitsOf(designer.design(10, 30)), bitsOf(grid[11]));
}

TEST(Grid, SameOutputForAnyNumberOfThreads) {
    const Problem p = typical(axisOf(-10, 12, 0.5f), axisOf(5, 40, 1), 2);
    const std::string one = designsCsv(designGrid(p, 1));
    EXPECT_EQ(one, designsCsv(designGrid(p, 2)));
    EXPECT_EQ(one, designsCsv(designGrid(p, 7)));
}

TEST(Grid, ProgressEndsAtTheTotal) {
    const Problem p = typical(axisOf(-10, 10, 1), axisOf(5, 30, 1), 5);
    std::size_t last = 0, calls = 0;
    designGrid(p, 2, [&](std::size_t done, std::size_t total) {
        EXPECT_EQ(pointCount(p), total);
        EXPECT_GE(done, last);
        last = done;
        ++calls;
    });
    EXPECT_EQ(pointCount(p), last);
    EXPECT_GE(calls, 1u);
}

TEST(Best, HighestTotalWithinTheLargestSubreflector) {
    Problem p = typical(axisOf(-20, -2, 2), axisOf(5, 45, 2), 5);
    const std::vector<DesignPoint> grid = designGrid(p, 2);
    const std::optional<std::size_t> best = bestPoint(p, grid);
    ASSERT_TRUE(best);
    for (const DesignPoint& d : grid) {
        if (eligible(p, d)) {
            EXPECT_LE(d.totalLoss, grid[*best].totalLoss);
        }
    }

    // a limit below the free best's diameter moves the best to a smaller subreflector
    p.maxSubDiameter = grid[*best].subDiameter * 0.9f;
    const std::optional<std::size_t> limited = bestPoint(p, grid);
    ASSERT_TRUE(limited);
    EXPECT_LE(grid[*limited].subDiameter, *p.maxSubDiameter);
    EXPECT_LE(grid[*limited].totalLoss, grid[*best].totalLoss);

    p.maxSubDiameter = 1e-3f;
    EXPECT_FALSE(bestPoint(p, grid));
}

// The best of a grid ten times finer than `p`'s, one coarse step about `centre` each way,
// within p's ranges.
DesignPoint finerGridBest(const Problem& p, const DesignPoint& centre) {
    Problem fine = p;
    auto around = [](const Axis& coarse, float at) {
        const float step = coarse.step / 10;
        Axis a{std::max(coarse.low(), at - std::fabs(coarse.step)), 0, std::fabs(step), 0};
        a.stop = std::min(coarse.high(), at + std::fabs(coarse.step));
        EXPECT_TRUE(countAxis(a));
        return a;
    };
    fine.subCentre = around(p.subCentre, centre.subCentre);
    fine.feedPosition = around(p.feedPosition, centre.feedPosition);
    const std::vector<DesignPoint> grid = designGrid(fine, 2);
    const std::optional<std::size_t> best = bestPoint(fine, grid);
    EXPECT_TRUE(best);
    return grid[*best];
}

TEST(Refine, AtLeastAsGoodAsAGridTenTimesFiner) {
    struct Case {
        const char* name;
        Problem problem;
    } cases[] = {
        // the lobe of negative sub-centres, best against the nearest feed position
        {"left lobe", typical(axisOf(-12, -2, 1), axisOf(6, 20, 1), 5)},
        // the lobe of positive sub-centres, where the best of the whole plane lies
        {"right lobe", typical(axisOf(0, 6, 0.5f), axisOf(5, 12, 0.5f), 5)},
        // held to a subreflector diameter of 12: the optimum lies on that boundary
        {"diameter limit", typical(axisOf(-12, -2, 1), axisOf(6, 20, 1), 5)},
    };
    cases[2].problem.maxSubDiameter = 12;
    for (const Case& c : cases) {
        const Problem& p = c.problem;
        const std::vector<DesignPoint> grid = designGrid(p, 2);
        const std::optional<std::size_t> best = bestPoint(p, grid);
        ASSERT_TRUE(best) << c.name;
        const DesignPoint refined = refine(p, grid[*best]);
        EXPECT_TRUE(eligible(p, refined)) << c.name;
        EXPECT_GE(refined.subCentre, p.subCentre.low()) << c.name;
        EXPECT_LE(refined.subCentre, p.subCentre.high()) << c.name;
        EXPECT_GE(refined.feedPosition, p.feedPosition.low()) << c.name;
        EXPECT_LE(refined.feedPosition, p.feedPosition.high()) << c.name;
        EXPECT_GE(refined.totalLoss, grid[*best].totalLoss) << c.name;
        const DesignPoint fine = finerGridBest(p, grid[*best]);
        EXPECT_GE(refined.totalLoss, fine.totalLoss)
            << c.name << ": refined " << bitsOf(refined) << ", finer grid " << bitsOf(fine);
        // the refined point is a design like any other: designing it again gives it back
        Designer designer(p);
        EXPECT_EQ(bitsOf(refined),
                  bitsOf(designer.design(refined.subCentre, refined.feedPosition)));
    }
}

TEST(Refine, AnAxisOfOneValueIsHeld) {
    const Problem p = typical(axisOf(-6, -6, 1), axisOf(5, 20, 1), 5);
    const std::vector<DesignPoint> grid = designGrid(p, 1);
    const std::optional<std::size_t> best = bestPoint(p, grid);
    ASSERT_TRUE(best);
    const DesignPoint refined = refine(p, grid[*best]);
    EXPECT_EQ(-6.0f, refined.subCentre);
    EXPECT_GE(refined.totalLoss, grid[*best].totalLoss);
}

}  // namespace
}  // namespace biflect::design
