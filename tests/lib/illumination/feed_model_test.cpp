#include "illumination/feed_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "support/format.h"
#include "typical_design.h"

namespace biflect {
using namespace biflect::support;
namespace {

TEST(PATEXP, ExponentsOfTheWorkedExamples) {
    const struct {
        float beamwidth, level;
        const char* expected;  // four figures
    } cases[] = {
        {60, -10, "33.21"},
        {60, 10, "33.21"},
        {90, -12, "17.45"},
        {100, -3, "3.511"},
    };
    for (const auto& c : cases) {
        const float q = PATEXP(c.beamwidth, c.level, 1);
        const int decimals = q >= 10 ? 2 : 3;
        EXPECT_EQ(std::string(c.expected), F(5, decimals, q)) << c.beamwidth << ", " << c.level;
    }
    EXPECT_EQ(0.0f, PATEXP(400, -10, 1));  // the cosine is negative: a uniform feed
    // The pattern is abs(level) dB down at half the beamwidth.
    const float q = PATEXP(60, -10, 1);
    EXPECT_NEAR(-10, 20 * q * std::log10(std::cos(30 * 0.01745329 / 2)), 1e-4);
}

TEST(Spillover, LossesOfTheWorkedExamples) {
    const float deg = 0.0174532924f;
    EXPECT_EQ("  -0.425", F(8, 3, spilloverLoss(33.21f, 0, 30 * deg)));
    EXPECT_EQ("  -3.010", F(8, 3, spilloverLoss(0, 0, 90 * deg)));
    EXPECT_EQ("   0.000", F(8, 3, std::fabs(spilloverLoss(0, 0, 180 * deg))));
    EXPECT_EQ(spilloverLoss(33.21f, 0, 30 * deg), spilloverLoss(33.21f, 0, -30 * deg));
}

struct Radii {
    explicit Radii(float from, float to) {
        for (int i = 0; i < gridSize; ++i) r[i] = from + i * (to - from) / (gridSize - 1);
    }
    float r[gridSize];
};

TEST(TAPERL, LossesOfTheWorkedExamples) {
    const Radii disc(0, 50);
    float parabolic[gridSize], constant[gridSize], negative[gridSize], scaled[gridSize];
    for (int i = 0; i < gridSize; ++i) {
        const float x = disc.r[i] / 50;
        parabolic[i] = 1 - x * x;
        constant[i] = 1;
        negative[i] = -parabolic[i];
        scaled[i] = 3.5f * parabolic[i];
    }
    EXPECT_EQ("  -1.249", F(8, 3, TAPERL(disc.r, parabolic, gridSize)));  // 10 log10(0.75)
    EXPECT_EQ("   0.000", F(8, 3, std::fabs(TAPERL(disc.r, constant, gridSize))));
    EXPECT_FLOAT_EQ(TAPERL(disc.r, parabolic, gridSize), TAPERL(disc.r, negative, gridSize));
    EXPECT_NEAR(TAPERL(disc.r, parabolic, gridSize), TAPERL(disc.r, scaled, gridSize), 1e-5);

    const Radii annulus(10, 50);  // the blocked centre counts against the result
    EXPECT_EQ("  -0.177", F(8, 3, TAPERL(annulus.r, constant, gridSize)));
}

TEST(TAPERL, MoreThanItsWorkTableGivesNaN) {
    // Never read: the count alone refuses the call.
    EXPECT_TRUE(std::isnan(TAPERL(nullptr, nullptr, taperCapacity + 1)));
}

TEST(Illuminate, SpilloverOfTheTypicalDesign) {
    // Q = 33.21, p = 68.42: cos(9.15/2 degrees)^p = 0.8039 at the inner feed angle and
    // cos(32.204/2 degrees)^p = 0.0647 at the edge; 10 log10(0.7392) = -1.312.
    const TypicalDesign d;
    EXPECT_EQ("  -1.312", F(8, 3, d.feed.spilloverLoss));
    EXPECT_EQ(d.feed.spilloverLoss,
              spilloverLoss(feedExponent(60, -10), d.table->innerFeedAngle, d.design.edgeAngle));
    EXPECT_EQ(TAPERL(d.grid.gridRadius.data(), d.feed.apertureVoltage.data(), gridSize),
              d.feed.taperLoss);
    EXPECT_EQ(float(double(d.feed.spilloverLoss) + double(d.feed.taperLoss)), totalLoss(d.feed));
}

TEST(ApertureGrid, SpansTheAnnulusWithTheLargestSpaceFactorOne) {
    const TypicalDesign d;
    EXPECT_EQ(d.design.subRadius, d.grid.gridRadius[0]);
    EXPECT_FLOAT_EQ(50, d.grid.gridRadius[gridSize - 1]);
    float largest = 0;
    for (float s : d.grid.spaceFactor) largest = std::max(largest, s);
    EXPECT_EQ(1.0f, largest);
}

TEST(ApertureDistribution, UniformFeedGivesTheEquivalentParaboloidLaw) {
    // For an equivalent paraboloid r = 2 Fe tan(phi/2) the aperture field of an isotropic
    // feed falls as cos^2(phi/2); the power space factor falls as its square.
    const TypicalDesign d(2);
    const ApertureVoltage voltage = apertureDistribution(PATEXP(400, -10, 1), d.grid);
    double largest = 0;
    for (float phi : d.grid.gridFeedAngle)
        largest = std::max(largest, std::pow(std::cos(phi / 2.0), 2));
    for (int i = 0; i < gridSize; i += 20) {
        const double law = std::pow(std::cos(d.grid.gridFeedAngle[i] / 2.0), 2) / largest;
        EXPECT_NEAR(law, voltage[i], 2e-3) << "radius " << d.grid.gridRadius[i];
    }
    // Far from the doubled attenuation of the uncorrected law at the rim.
    EXPECT_GT(voltage[gridSize - 1], 0.85f);
}

TEST(ApertureDistribution, LargestVoltageIsExactlyOne) {
    const TypicalDesign d;
    float largest = 0;
    for (float v : d.feed.apertureVoltage) {
        EXPECT_GE(v, 0);
        largest = std::max(largest, v);
    }
    EXPECT_EQ(1.0f, largest);
}

TEST(ApertureGrid, RadiusZeroTakesTheLimitOfTheSpaceFactor) {
    // Subreflector at the focus side with no blockage: the grid starts on the axis.
    const TypicalDesign d;
    const ApertureGrid grid = buildApertureGrid(d.reflector.diameter, 0, *d.table);
    EXPECT_EQ(0.0f, grid.gridRadius[0]);
    EXPECT_TRUE(std::isfinite(grid.spaceFactor[0]));
    EXPECT_NEAR(grid.spaceFactor[1], grid.spaceFactor[0], 1e-2);
}

}  // namespace
}  // namespace biflect
