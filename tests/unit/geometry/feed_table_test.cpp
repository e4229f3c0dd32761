/*
 * Checks the first-order feed table of a generalized dual reflector. Each test builds it through
 * Design, which runs computeEdge, fillFeedTable and fitFeedSpline in that order on one reflector,
 * design and table. feedAngleAt reads back the spline that is fitted last, so a printed row
 * compares the fitted feed angle and its derivative with the stored subreflector columns.
 */
#include "geometry/feed_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "driver/format.h"

namespace biflect {
namespace {

struct Design {
    Design(float diameter, float thetaMax, float k, float subCentre, float feedPosition,
           float angleStep)
        : reflector{diameter, thetaMax, k, originToVertexOf(diameter, thetaMax, k)} {
        design.subCentre = subCentre;
        design.feedPosition = feedPosition;
        computeEdge(reflector, design);
        // There is one row per step plus the axis row. The extra 0.2 keeps a quotient that float
        // division leaves just under a whole number from losing a row: 60 / 10 + 1.2 = 7.2 gives 7
        // rows, for angles 0 to 60.
        const int rows = static_cast<int>(std::trunc(float(thetaMax / angleStep + 1.2f)));
        fillFeedTable(reflector, design, angleStep, rows, *table);
        fitFeedSpline(design, *table);
    }
    // The printed row J (from 0): radius, feed angle, derivative, subref radius and Z, angle.
    std::string row(int j) const {
        float angle = 0, deriv = 0;
        // The angle and derivative come from the spline at the row's aperture radius, not from the
        // stored feedAngle column, and are in radians until degrees converts them.
        feedAngleAt(*table, table->apertureRadius[j], angle, deriv);
        return F(9, 3, table->apertureRadius[j]) + F(9, 3, degrees(angle)) +
               F(9, 3, degrees(deriv)) + F(9, 4, table->subrefRadius[j]) +
               F(8, 3, table->subrefZ[j]) + F(9, 3, degrees(table->mainAngle[j]));
    }
    GeneralizedReflector reflector;
    DualDesign design;
    // The default initializer creates the table before the constructor body dereferences it.
    std::unique_ptr<FeedTable> table = std::make_unique<FeedTable>();
};

TEST(FeedTable, RowsOfTheTypicalDesign) {
    const Design d(100, 60, 1, 10, 30, 10);
    ASSERT_EQ(7, d.table->rowCount);
    EXPECT_EQ("     9.15", F(9, 2, degrees(d.table->innerFeedAngle)));
    EXPECT_EQ("   23.205   15.261    0.650   5.5585  33.674   30.000", d.row(3));
    // Row 6 is the rim: radius 50 is half the diameter, and the main angle equals the 60-degree
    // rim angle.
    EXPECT_EQ("   50.000   32.204    0.616  13.8564  35.301   60.000", d.row(6));
    EXPECT_TRUE(apertureRadiusIncreases(*d.table));
}

TEST(FeedTable, AxisRowAndRimRow) {
    const Design d(100, 50, 1, 10, 30, 5);
    ASSERT_EQ(11, d.table->rowCount);
    EXPECT_EQ(0.0f, d.table->apertureRadius[0]);
    EXPECT_EQ(0.0f, d.table->mainZ[0]);
    EXPECT_EQ(0.0f, d.table->feedAngle[0]);
    EXPECT_EQ(0.0f, d.table->subrefRadius[0]);
    // The axis row's subreflector lies on the axis at the origin-to-vertex distance less the
    // subreflector centre of 10.
    EXPECT_NEAR(d.reflector.originToVertex - 10, d.table->subrefZ[0], 1e-5);
    // The last row is the rim and the subreflector edge.
    EXPECT_NEAR(50, d.table->apertureRadius[10], 1e-4);
    EXPECT_NEAR(d.design.edgeAngle, d.table->feedAngle[10], 1e-6);
    // The subreflector radius column can be negative, hence the absolute value.
    EXPECT_NEAR(d.design.subRadius, std::fabs(d.table->subrefRadius[10]), 1e-4);
}

TEST(FeedTable, SubreflectorBeyondTheFocusHasNegativeFeedAngles) {
    const Design d(100, 60, 1, -20, 30, 10);
    EXPECT_EQ("  -26.008", F(9, 3, degrees(d.table->feedAngle[6])));
    // Row 0 is skipped because on the axis the angle is 0, not below it.
    for (int j = 1; j < d.table->rowCount; ++j) {
        float angle = 0, deriv = 0;
        feedAngleAt(*d.table, d.table->apertureRadius[j], angle, deriv);
        EXPECT_LT(angle, 0);
        EXPECT_LT(deriv, 0);
    }
}

TEST(FeedTable, DoubleValuedSubreflectorRisesThenFalls) {
    const Design d(100, 60, 0.5f, 20, 60, 10);
    EXPECT_EQ("    1.775", F(9, 3, degrees(d.table->feedAngle[2])));
    EXPECT_EQ("  -16.446", F(9, 3, degrees(d.table->feedAngle[6])));
    float angle = 0, first = 0, last = 0;
    feedAngleAt(*d.table, d.table->apertureRadius[0], angle, first);
    feedAngleAt(*d.table, d.table->apertureRadius[6], angle, last);
    // A negative product means that the derivative on the axis and the derivative at the rim have
    // opposite signs.
    EXPECT_LT(double(first) * double(last), 0);
}

TEST(FeedTable, RimBeyondTheWidestPointIsDetected) {
    // A sphere's aperture radius stops growing at 90 degrees.
    const Design d(100, 120, 0, 10, 30, 10);
    EXPECT_FALSE(apertureRadiusIncreases(*d.table));
}

}  // namespace
}  // namespace biflect
