#include "design/first_order.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "pattern/directivity.h"
#include "support/format.h"

namespace biflect::design {
using namespace biflect::support;
namespace {

// The typical reflector (100, 60 deg, k 1) with the 60 deg, -10 dB feed.
FirstOrderInput typical(float subCentre, float feedPosition, float angleStep) {
    return {makeReflector(100, 60, 1), subCentre, feedPosition, 60, -10, angleStep, std::nullopt};
}

class FirstOrder : public ::testing::Test {
  protected:
    std::unique_ptr<FeedTable> table = std::make_unique<FeedTable>();
};

// examples/typical.ans: subreflector centre 10, feed 30, angle step 10, 10 GHz in inches.
TEST_F(FirstOrder, TheWorkedTypicalDesignPrintsWhatTask0Prints) {
    FirstOrderInput input = typical(10, 30, 10);
    input.wavelength = wavelength(10, 1);
    const FirstOrderDesign d = designFirstOrder(input, *table);
    EXPECT_EQ(DesignVerdict::Realizable, d.verdict);
    EXPECT_EQ(7, table->rowCount);
    EXPECT_EQ("  27.7128", F(9, 4, d.subDiameter));
    EXPECT_EQ("   64.408", F(9, 3, d.subtendedAngle));
    EXPECT_EQ("     9.15", F(9, 2, d.innerFeedAngle));
    EXPECT_EQ("   33.21", F(8, 2, d.feedExponent));
    EXPECT_EQ("  -1.312", F(8, 3, d.illumination.spilloverLoss));
    EXPECT_EQ("  -0.907", F(8, 3, d.illumination.taperLoss));
    EXPECT_EQ("    -2.219", F(10, 3, d.totalLoss));
    EXPECT_EQ("    45.94", F(9, 2, d.directivity));
    // the hole charged once: 10 log10(1 - 0.277128^2) = -0.3470 dB; what is left is the full
    // disc's 20 log10(pi 100 / 1.1802855) = 48.5033 less the 2.2188 of the two losses
    EXPECT_NEAR(-0.3470, d.blockageLoss, 5e-4);
    EXPECT_NEAR(48.5033 - 2.2188, d.fullDiscDirectivity, 5e-4);
    EXPECT_EQ("    46.28", F(9, 2, d.fullDiscDirectivity));
    // the grid of the distribution: the shadow's edge to the rim
    EXPECT_EQ(d.design.subRadius, d.grid.gridRadius[0]);
    EXPECT_FLOAT_EQ(50, d.grid.gridRadius[gridSize - 1]);
}

// docs/physics.md, section 8: the losses of the typical design at each increment.
TEST_F(FirstOrder, LossesAtEachIncrementOfThePhysicsNotes) {
    const struct {
        float angleStep;
        int rows;
        double spillover, taper;
    } cases[] = {
        {30, 3, -1.3191, -0.8966}, {20, 4, -1.3127, -0.9044}, {10, 7, -1.3123, -0.9066},
        {5, 13, -1.3121, -0.9069}, {1, 61, -1.3121, -0.9069}, {0.1f, 601, -1.3121, -0.9069},
    };
    for (const auto& c : cases) {
        const FirstOrderDesign d = designFirstOrder(typical(10, 30, c.angleStep), *table);
        EXPECT_EQ(c.rows, table->rowCount) << c.angleStep;
        EXPECT_NEAR(c.spillover, d.illumination.spilloverLoss, 6e-5) << c.angleStep;
        EXPECT_NEAR(c.taper, d.illumination.taperLoss, 6e-5) << c.angleStep;
        EXPECT_TRUE(std::isnan(d.directivity)) << "no wavelength, no directivity";
    }
}

// The caller's table is reused: nothing of the design before reaches the next one.
TEST_F(FirstOrder, ATableReusedGivesWhatAFreshOneGives) {
    auto fresh = std::make_unique<FeedTable>();
    const FirstOrderDesign alone = designFirstOrder(typical(-12, 20, 10), *fresh);
    designFirstOrder(typical(10, 30, 0.01662512f), *table);  // 3610 rows
    ASSERT_EQ(tableCapacity, table->rowCount);
    const FirstOrderDesign after = designFirstOrder(typical(-12, 20, 10), *table);
    EXPECT_EQ(alone.innerFeedAngle, after.innerFeedAngle);
    EXPECT_EQ(alone.illumination.spilloverLoss, after.illumination.spilloverLoss);
    EXPECT_EQ(alone.illumination.taperLoss, after.illumination.taperLoss);
    for (int i = 0; i < gridSize; ++i)
        EXPECT_EQ(alone.illumination.apertureVoltage[i], after.illumination.apertureVoltage[i]);
}

// Edge of the paraboloid D 100, rim 60 (rho0 43.3013) by hand: a = 2 + (F - 2 Sc)/rho0,
// x = a - 2 + (F/rho0)/2, y = (F/rho0) sin 60, edgeAngle = 2 atan(y/x) - 60 deg,
// edgeRadius = (y^2/x + x) rho0 / 2; the edge lies at z = F - edgeRadius cos(edgeAngle).
TEST_F(FirstOrder, VerdictsOfDesignsTheModelCannotRepresent) {
    const struct {
        const char* why;
        GeneralizedReflector reflector;
        float subCentre, feedPosition, angleStep;
        DesignVerdict verdict;
    } cases[] = {
        {"the typical Cassegrain: edge at z 8, in front of the feed at 30",
         makeReflector(100, 60, 1), 10, 30, 10, DesignVerdict::Realizable},
        {"Gregorian: edge at z -11.8, in front of the feed", makeReflector(100, 60, 1), -20, 30, 10,
         DesignVerdict::Realizable},
        {"the feed angle rises to 1.775 deg, then falls", makeReflector(100, 60, 0.5f), 20, 60, 10,
         DesignVerdict::Unrealizable},
        {"a sphere's aperture radius stops growing at 90 deg", makeReflector(100, 120, 0), 10, 30,
         10, DesignVerdict::NotFitted},
        {"2 rows", makeReflector(100, 60, 1), 10, 30, 40, DesignVerdict::RowsOutOfRange},
        {"x 0.11547, y 0.6: edge angle 98.21 deg, radius 70, subreflector 138.56 across",
         makeReflector(100, 60, 1), 20, 30, 10, DesignVerdict::SubreflectorTooWide},
        {"x 0.057735, y 0.3: edge angle 98.21 deg, subtended 196.43, subreflector 69.28",
         makeReflector(100, 60, 1), 10, 15, 10, DesignVerdict::FeedBeyondSubreflector},
        {"x -0.519615, y 0.1: edge angle -81.79, radius -11.667, edge at z 6.667 behind the "
         "feed at 5; subtended 163.58",
         makeReflector(100, 60, 1), 15, 5, 10, DesignVerdict::EdgeBehindFeed},
    };
    for (const auto& c : cases) {
        const FirstOrderDesign d = designFirstOrder(
            {c.reflector, c.subCentre, c.feedPosition, 60, -10, c.angleStep, std::nullopt}, *table);
        EXPECT_EQ(c.verdict, d.verdict) << c.why;
        EXPECT_EQ(c.verdict == DesignVerdict::Realizable, d.realizable()) << c.why;
        EXPECT_EQ(c.verdict == DesignVerdict::Realizable, verdictReason(d.verdict).empty())
            << c.why;
        EXPECT_EQ(std::string::npos, verdictName(d.verdict).find(',')) << c.why;
    }
    // outside the model, the numbers stay what the formulas give, as biflect prints them
    const FirstOrderDesign beyond = designFirstOrder(typical(10, 15, 10), *table);
    EXPECT_EQ("   69.282", F(9, 3, beyond.subDiameter));
    EXPECT_EQ("  196.426", F(9, 3, beyond.subtendedAngle));
    EXPECT_FALSE(representable(beyond.verdict));
    EXPECT_TRUE(representable(DesignVerdict::Unrealizable));
}

}  // namespace
}  // namespace biflect::design
