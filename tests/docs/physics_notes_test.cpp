// The sizes docs/physics.md gives for the typical design: the blocked area charged twice
// by the directivity, and how little the angular increment moves the losses.
#include <gtest/gtest.h>

#include <cmath>

#include "support/format.h"
#include "typical_design.h"

namespace biflect {
using namespace biflect::support;
namespace {

struct Result {
    Illumination feed;
    float rimSlope = 0;  // d(feed angle)/d(radius) at the rim, radians per length unit
};

Result typicalAt(float increment) {
    const TypicalDesign d(increment);
    EXPECT_EQ(Verdict::Realizable, d.verdict);
    Result r;
    r.feed = d.feed;
    float angle = 0;
    feedAngleAt(*d.table, 50, angle, r.rimSlope);
    return r;
}

TEST(PhysicsNotes, DirectivityChargesTheBlockedAreaTwice) {
    const TypicalDesign d;
    // the table of section 6 at 10 GHz in inches: the annulus's term 48.156 and the full
    // disc's 48.503 differ by the hole, 10 log10(1 - 0.277128^2) = -0.3470 dB, which the
    // taper loss holds already
    const double annulus = directivity(100, d.design.subRadius, wavelength(10, 1), 0, 0);
    EXPECT_NEAR(48.156, annulus, 5e-4);
    EXPECT_NEAR(-0.3470, d.result.blockageLoss, 5e-4);
    EXPECT_NEAR(48.503, annulus - d.result.blockageLoss, 5e-4);
    EXPECT_NEAR(-2.219, d.result.totalLoss, 5e-4);
    EXPECT_EQ("    45.94", F(9, 2, d.result.directivity));
    EXPECT_EQ("    46.28", F(9, 2, d.result.fullDiscDirectivity));
}

TEST(PhysicsNotes, AngularIncrementBarelyMovesTheLosses) {
    const Result fine = typicalAt(0.1f);
    const Result typical = typicalAt(10);
    const Result coarse = typicalAt(30);  // three rows, the fewest
    const double typicalTotal = totalLoss(typical.feed), fineTotal = totalLoss(fine.feed);
    EXPECT_NEAR(fineTotal, typicalTotal, 0.001);
    EXPECT_NEAR(fine.feed.spilloverLoss, typical.feed.spilloverLoss, 0.001);
    EXPECT_NEAR(fine.feed.taperLoss, typical.feed.taperLoss, 0.001);
    EXPECT_NEAR(fine.feed.spilloverLoss, coarse.feed.spilloverLoss, 0.01);
    EXPECT_NEAR(fine.feed.taperLoss, coarse.feed.taperLoss, 0.015);
    // the natural end condition at the rim: the slope there is off by about 1 % at 10
    // degrees and converges as the rows close in
    const double error10 = typical.rimSlope / fine.rimSlope - 1;
    const double error30 = coarse.rimSlope / fine.rimSlope - 1;
    EXPECT_GT(error10, 0.002);
    EXPECT_LT(error10, 0.015);
    EXPECT_GT(error30, error10);
}

}  // namespace
}  // namespace biflect
