#include "illumination/feed_pattern.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "illumination/feed_model.h"
#include "support/format.h"
#include "typical_design.h"

namespace biflect {
using namespace biflect::support;
namespace {

constexpr double halfTurn = piDouble;

// A table of `rows` rows from 0 to `last` degrees of the voltage dB(theta) in both planes.
TabulatedFeed tabulate(const std::function<double(double)>& db, int rows, double last) {
    auto table = std::make_shared<FeedPatternTable>();
    table->rows = rows;
    for (int i = 0; i < rows; ++i) {
        const double theta = last * halfTurn / 180 * i / (rows - 1);
        table->angle[i] = theta;
        table->eDb[i] = table->hDb[i] = db(theta);
    }
    completeFeedPattern(*table);
    return {table, "table"};
}

double fraction(float lossDb) {
    return std::pow(10.0, lossDb / 10.0);
}

// The typical feed, cos(theta/2)^33.21, tabulated every 0.1 degree (its dB is smooth: the
// error of linear interpolation is below 1e-4 dB), gives the closed forms within 0.001 dB.
TEST(FeedPattern, TabulatedCosQIsTheClosedFormWithinAThousandthOfADb) {
    const TypicalDesign closed(1);
    const double q = closed.result.feedExponent;
    const TabulatedFeed table =
        tabulate([&](double t) { return 20 * q * std::log10(std::cos(t / 2)); }, 1801, 180);
    design::FirstOrderInput input{closed.reflector, 10, 30, 0, 0, 1, wavelength(10, 1), table};
    auto work = std::make_unique<FeedTable>();
    const design::FirstOrderDesign tabulated = design::designFirstOrder(input, *work);
    const Illumination &a = closed.feed, &b = tabulated.illumination;
    EXPECT_NEAR(a.spilloverLoss, b.spilloverLoss, 0.001);
    EXPECT_NEAR(a.taperLoss, b.taperLoss, 0.001);
    EXPECT_NEAR(a.pastEdgeLoss, b.pastEdgeLoss, 0.001);
    EXPECT_NEAR(a.blockedConeLoss, b.blockedConeLoss, 0.001);
    EXPECT_NEAR(closed.result.directivity, tabulated.directivity, 0.001);
    EXPECT_TRUE(std::isnan(tabulated.feedExponent));
    // the power within a cone against 2 (1 - cos(t/2)^(2Q+2)) / (Q + 1)
    for (double t : {0.1, 0.3, 1.0, 3.0})
        EXPECT_NEAR(1, powerWithin(table, t) / powerWithin(CosQFeed{60, -10}, t), 2e-4) << t;
}

// The typical design's spillover in its two parts (the worked numbers of the physics
// notes): cos(9.15/2 deg)^68.42 = 0.8039 of the power lies outside the blocked cone,
// cos(32.204/2 deg)^68.42 = 0.0647 past the edge; 10 log10(0.8039) = -0.948,
// 10 log10(1 - 0.0647) = -0.290, together 10 log10(0.8039 - 0.0647) = -1.312.
TEST(FeedPattern, SpilloverInItsPartsOfTheTypicalDesign) {
    const TypicalDesign d;
    EXPECT_EQ("  -0.948", F(8, 3, d.feed.blockedConeLoss));
    EXPECT_EQ("  -0.290", F(8, 3, d.feed.pastEdgeLoss));
    EXPECT_EQ("  -1.312", F(8, 3, d.feed.spilloverLoss));
    // a Gaussian's parts add up the same way: lost past the edge, lost in the cone, used
    Illumination g;
    spilloverParts(GaussianFeed{-12, 35}, d.table->innerFeedAngle, d.design.edgeAngle, g);
    const double past = 1 - fraction(g.pastEdgeLoss), blocked = 1 - fraction(g.blockedConeLoss);
    EXPECT_NEAR(1, past + blocked + fraction(g.spilloverLoss), 1e-6);
}

// The equivalent paraboloid of focal length F with the feed at its focus and no blockage:
// psi = 2 atan(r / 2F), space factor sin(psi) psi' / r = cos(psi/2)^4 / F^2. At F/D = 20 the
// rim is 1.43 degrees off axis, where a Gaussian in the angle is a Gaussian in the radius
// to 5e-5 and the space factor is 1 to 2e-4.
ApertureGrid paraboloidGrid(double focal, double rim) {
    ApertureGrid grid;
    for (int i = 0; i < gridSize; ++i) {
        const double r = rim * i / (gridSize - 1);
        const double psi = 2 * std::atan(r / (2 * focal));
        grid.gridRadius[i] = float(r);
        grid.gridFeedAngle[i] = float(psi);
        grid.spaceFactor[i] = float(std::pow(std::cos(psi / 2), 4));
    }
    return grid;
}

// The textbook spillover and taper efficiency of a Gaussian aperture field exp(-a (r/R)^2)
// of edge taper T dB (20 log10 exp(-a) = -T, a = T ln(10)/20 = 0.1151 T): the power on
// the disc over the power on the whole plane, 1 - exp(-2a), times the taper efficiency
// ((1 - exp(-a))/a)^2 / ((1 - exp(-2a))/(2a)), is 2 (1 - exp(-a))^2 / a; at T = 10.9 dB
// its best, 0.8145.
TEST(FeedPattern, GaussianOnAnEquivalentParaboloidIsTheTextbookEfficiency) {
    const double focal = 40, rim = 1;
    const ApertureGrid grid = paraboloidGrid(focal, rim);
    const float edge = grid.gridFeedAngle[gridSize - 1];
    const struct {
        double taper, expected;  // dB, the formula by hand
    } cases[] = {{3, 0.4939}, {10.9, 0.8145}, {20, 0.7036}};
    for (const auto& c : cases) {
        const GaussianFeed feed{float(-c.taper), float(edge * 180 / halfTurn)};
        Illumination out;
        spilloverParts(feed, 0, edge, out);
        const float taper = taperLoss(grid, apertureDistribution(feed, grid));
        const double a = 0.1151292546 * c.taper;
        EXPECT_NEAR(c.expected, 2 * std::pow(1 - std::exp(-a), 2) / a, 5e-5);
        // within the space factor's 2e-4 of a uniform one
        EXPECT_NEAR(c.expected, fraction(out.spilloverLoss) * fraction(taper), 2e-4) << c.taper;
        EXPECT_NEAR(1 - std::exp(-2 * a), fraction(out.spilloverLoss), 1e-4) << c.taper;
    }
}

// A level or a taper of either sign is one feed, named below 0: the Gaussian -12 dB at
// 35 degrees has the voltage 10^(-12/20) = 0.2511886 there.
TEST(FeedPattern, OnlyTheSizeOfALevelShapesAFeed) {
    const struct {
        FeedModel positive, negative;
        const char* name;
    } cases[] = {
        {GaussianFeed{12, 35}, GaussianFeed{-12, 35}, "Gaussian -12 dB at 35 deg"},
        {CosQFeed{60, 10}, CosQFeed{60, -10}, "cos^Q 60 deg at -10 dB (Q 33.21)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.name, feedName(c.positive));
        EXPECT_EQ(c.name, feedName(c.negative));
        for (double degrees : {0.0, 10.0, 35.0, 60.0, 120.0}) {
            const double theta = degrees * halfTurn / 180;
            EXPECT_EQ(feedSample(c.negative, theta).e, feedSample(c.positive, theta).e)
                << c.name << " " << degrees;
            EXPECT_EQ(meanVoltage(c.negative, theta), meanVoltage(c.positive, theta));
        }
    }
    EXPECT_NEAR(0.2511886, feedSample(GaussianFeed{12, 35}, 35 * halfTurn / 180).e, 1e-7);
}

TEST(FeedPattern, BeyondTheLastAngleATableRadiatesNothing) {
    const TabulatedFeed half = tabulate([](double t) { return -10 * t * t; }, 91, 90);
    EXPECT_DOUBLE_EQ(halfTurn / 2, feedReach(half));
    EXPECT_EQ(0, feedSample(half, 2.0).e);
    EXPECT_EQ(powerWithin(half, halfTurn / 2), powerWithin(half, 3.0));
    // the samples are the table's own at its rows; its peak is 0 dB
    EXPECT_NEAR(1, feedSample(half, 0).e, 1e-15);
    EXPECT_NEAR(std::pow(10, -10 * 1.0 / 20), feedSample(half, 1.0).h, 1e-3);
}

}  // namespace
}  // namespace biflect
