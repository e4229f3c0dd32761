// The sizes docs/physics.md gives for the typical design: the blocked area charged twice
// by the directivity, and how little the angular increment moves the losses.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "geometry/feed_table.h"
#include "geometry/placement.h"
#include "geometry/reflector.h"
#include "illumination/feed_model.h"
#include "pattern/directivity.h"

namespace biflect {
namespace {

struct Typical {
    GeneralizedReflector reflector = makeReflector(100, 60, 1);
    DualDesign design = placeDesign(reflector, 10, 30);
};

struct Result {
    Illumination feed;
    float rimSlope = 0;  // d(feed angle)/d(radius) at the rim, radians per length unit
};

Result typicalAt(float increment) {
    Typical t;
    auto table = std::make_unique<FeedTable>();
    EXPECT_EQ(Verdict::Realizable, buildFeedTable(t.reflector, t.design, increment, *table));
    const ApertureGrid grid = buildApertureGrid(100, t.design.subRadius, *table);
    Result r;
    r.feed = illuminate(feedExponent(60, -10), t.design, *table, grid);
    float angle = 0;
    feedAngleAt(*table, 50, angle, r.rimSlope);
    return r;
}

TEST(PhysicsNotes, DirectivityChargesTheBlockedAreaTwice) {
    Typical t;
    const float lambda = wavelength(10, 1);
    // without losses the printed directivity is that of the annulus: the full disc's
    // (pi D / lambda)^2 times 1 - (d/D)^2, the term the taper loss holds already
    const double fullDisc = 20 * std::log10(3.14159265358979 * 100 / double(lambda));
    const double annulus = directivity(100, t.design.subRadius, lambda, 0, 0);
    const double d = 2 * double(t.design.subRadius) / 100;
    EXPECT_NEAR(10 * std::log10(1 - d * d), annulus - fullDisc, 1e-4);
    // the typical d = 27.7128: 1 - 0.277128^2 = 0.923200, 10 log10 of it -0.3470 dB
    EXPECT_NEAR(-0.3470, annulus - fullDisc, 5e-4);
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
