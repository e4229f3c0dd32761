#include "illumination/loss_sweep.h"

#include <gtest/gtest.h>

#include "support/format.h"
#include "typical_design.h"

namespace biflect {
using namespace biflect::support;
namespace {

TEST(LossSweep, ModesChooseWhatIsSwept) {
    const float q = feedExponent(60, -10);
    EXPECT_EQ(q, sweepExponent(1, 60, -10, 7));     // mode 1: x is the beamwidth
    EXPECT_EQ(q, sweepExponent(2, -10, 60, 7));     // mode 2: x is the level
    EXPECT_EQ(q, sweepExponent(2, 10, 60, 7));      // only the level's magnitude counts
    EXPECT_EQ(7.0f, sweepExponent(3, 60, -10, 7));  // any other mode keeps the last exponent
    EXPECT_EQ(7.0f, sweepExponent(0, 60, -10, 7));
}

TEST(LossSweep, RowsAreTheFeedOfTheirSweptValue) {
    const TypicalDesign d;
    LossSweep sweep;
    // 40, 50, 60: the third row is the typical feed.
    for (int j = 0; j < 3; ++j) {
        const Illumination row =
            lossSweepRow(1, 40, 10, j, -10, 0, d.design, *d.table, d.grid, sweep);
        EXPECT_EQ(40.0f + 10 * j, sweep.swept[j]);
        EXPECT_EQ(row.spilloverLoss, sweep.spillover[j]);
        EXPECT_EQ(row.taperLoss, sweep.taper[j]);
        EXPECT_EQ(totalLoss(row), sweep.total[j]);
    }
    EXPECT_EQ(d.feed.spilloverLoss, sweep.spillover[2]);
    EXPECT_EQ(d.feed.taperLoss, sweep.taper[2]);
    // A narrower beam tapers the aperture more and misses more of the subreflector's
    // rays near the axis, so it loses more of both.
    EXPECT_LT(sweep.spillover[0], sweep.spillover[2]);
    EXPECT_LT(sweep.taper[0], sweep.taper[2]);
}

}  // namespace
}  // namespace biflect
