/*
 * Tests the feed table built for a reflector design. It checks the printed rows and the inner feed
 * angle, the axis and rim rows, the verdict for realizable, unrealizable, unfitted and
 * out-of-range designs, and the row counts that a given angle increment yields.
 */
#include "geometry/feed_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/format.h"
#include "typical_design.h"

namespace biflect {
using namespace biflect::support;
namespace {

// The printed row J (from 0): radius, feed angle, derivative, subref radius and Z, angle.
std::string row(const FeedTable& table, int j) {
    float angle = 0, deriv = 0;
    // Angle and derivative are recomputed from the row's aperture radius rather than read from the
    // table, so the lookup is tested too.
    feedAngleAt(table, table.apertureRadius[j], angle, deriv);
    return F(9, 3, table.apertureRadius[j]) + F(9, 3, degrees(angle)) + F(9, 3, degrees(deriv)) +
           F(9, 4, table.subrefRadius[j]) + F(8, 3, table.subrefZ[j]) +
           F(9, 3, degrees(table.mainAngle[j]));
}

TEST(FeedTable, RowsOfTheTypicalDesign) {
    const TypicalDesign d;
    ASSERT_EQ(Verdict::Realizable, d.verdict);
    ASSERT_EQ(7, d.table->rowCount);
    EXPECT_EQ("     9.15", F(9, 2, degrees(d.table->innerFeedAngle)));
    // Row 3 lies at main angle 3 * 10 = 30 degrees; row 6 is the rim at 60.
    EXPECT_EQ("   23.205   15.261    0.650   5.5585  33.674   30.000", row(*d.table, 3));
    EXPECT_EQ("   50.000   32.204    0.616  13.8564  35.301   60.000", row(*d.table, 6));
}

TEST(FeedTable, AxisRowAndRimRow) {
    // Angle step 5 over a 50-degree reflector gives 50 / 5 + 1 = 11 rows.
    const TypicalDesign d(5, 10, 30, makeReflector(100, 50, 1));
    ASSERT_EQ(11, d.table->rowCount);
    EXPECT_EQ(0.0f, d.table->apertureRadius[0]);
    EXPECT_EQ(0.0f, d.table->mainZ[0]);
    EXPECT_EQ(0.0f, d.table->feedAngle[0]);
    EXPECT_EQ(0.0f, d.table->subrefRadius[0]);
    EXPECT_NEAR(d.reflector.originToVertex - 10, d.table->subrefZ[0], 1e-5);
    // The last row is the rim and the subreflector edge.
    EXPECT_NEAR(50, d.table->apertureRadius[10], 1e-4);
    EXPECT_NEAR(d.design.edgeAngle, d.table->feedAngle[10], 1e-6);
    // The subreflector radius can be stored negative, so only its magnitude is compared.
    EXPECT_NEAR(d.design.subRadius, std::fabs(d.table->subrefRadius[10]), 1e-4);
}

// The row-count cases follow from 60 / step + 1 rows: 0.01 gives 6001 and 40 gives 2, both
// rejected, while 0.01662512 gives 3610, which is accepted.
TEST(FeedTable, Verdicts) {
    const struct {
        GeneralizedReflector reflector;
        float subCentre, feedPosition, angleStep;
        Verdict verdict;
        const char* why;
    } cases[] = {
        {makeReflector(100, 60, 1), 10, 30, 10, Verdict::Realizable, "the typical design"},
        {makeReflector(100, 60, 1), -20, 30, 10, Verdict::Realizable,
         "beyond the focus: every derivative negative, the product positive"},
        {makeReflector(100, 60, 0.5f), 20, 60, 10, Verdict::Unrealizable,
         "the feed angle rises to 1.775 degrees, then falls"},
        {makeReflector(100, 120, 0), 10, 30, 10, Verdict::NotFitted,
         "a sphere's aperture radius stops growing at 90 degrees"},
        {makeReflector(100, 60, 1), 10, 30, 0.01f, Verdict::RowsOutOfRange, "6001 rows"},
        {makeReflector(100, 60, 1), 10, 30, 40, Verdict::RowsOutOfRange, "2 rows"},
        {makeReflector(100, 60, 1), 10, 30, 0, Verdict::RowsOutOfRange, "no countable number"},
        {makeReflector(100, 60, 1), 10, 30, 0.01662512f, Verdict::Realizable, "3610 rows"},
    };
    for (const auto& c : cases) {
        const TypicalDesign d(c.angleStep, c.subCentre, c.feedPosition, c.reflector);
        EXPECT_EQ(c.verdict, d.verdict) << c.why;
    }
}

TEST(FeedTable, FeedAnglesOfTheWorkedDesigns) {
    const TypicalDesign beyond(10, -20, 30);
    EXPECT_EQ("  -26.008", F(9, 3, degrees(beyond.table->feedAngle[6])));
    const TypicalDesign doubled(10, 20, 60, makeReflector(100, 60, 0.5f));
    EXPECT_EQ("    1.775", F(9, 3, degrees(doubled.table->feedAngle[2])));
    EXPECT_EQ("  -16.446", F(9, 3, degrees(doubled.table->feedAngle[6])));
}

TEST(FeedTable, RowCountsAndTheIncrementsThatCanFit) {
    // Rows 0 to 12 at 4.1 degrees each end at 12 * 4.1 = 49.2, short of 50.
    EXPECT_EQ(13, feedTableRows(50, 4.1f).rows);   // the last row at 49.2 degrees
    EXPECT_EQ(11, feedTableRows(50, 5.05f).rows);  // the last row at 50.5, beyond thetaMax
    EXPECT_TRUE(someIncrementFits(60));
    EXPECT_TRUE(someIncrementFits(-60));
    // A zero or infinite angle range leaves no increment that fits.
    EXPECT_FALSE(someIncrementFits(0));  // one row whatever the increment
    EXPECT_FALSE(someIncrementFits(INFINITY));
}

}  // namespace
}  // namespace biflect
