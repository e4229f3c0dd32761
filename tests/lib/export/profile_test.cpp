/*
 * Checks the profile headers and points written for the main reflector and the subreflector, using
 * the typical design's feed table. The header and feed location are compared as fixed-width text,
 * the way they would be printed.
 */
#include "export/profile.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/format.h"
#include "typical_design.h"

namespace biflect {
using namespace biflect::support;
namespace {

TEST(Profile, HeadersOfTheTypicalDesign) {
    const TypicalDesign d;
    const ProfileHeader sub = profileHeader(Surface::Subreflector, d.reflector, d.design, *d.table);
    const ProfileHeader main = profileHeader(Surface::Main, d.reflector, d.design, *d.table);
    // n = 10/43.3013 and f = 30/43.3013
    EXPECT_EQ(" 0.231", F(6, 3, sub.n));
    EXPECT_EQ(" 0.693", F(6, 3, sub.f));
    // Seven points, one for each row of the typical design's table (10-degree steps to 60).
    EXPECT_EQ(7, sub.pointCount);
    // The code tells the two surfaces apart: 1 for the subreflector, 0 for the main reflector.
    EXPECT_EQ(1, sub.code);
    EXPECT_EQ(0, main.code);
    // Both files describe the same main reflector and design.
    EXPECT_EQ(sub.diameter, main.diameter);
    EXPECT_EQ(sub.n, main.n);
    EXPECT_EQ(sub.f, main.f);
    EXPECT_EQ("  13.3013", F(9, 4, feedLocation(d.reflector, d.design)));  // 43.3013 - 30
}

TEST(Profile, PointsOfTheTypicalDesign) {
    const TypicalDesign d;
    const ProfilePoint vertex = profilePoint(Surface::Main, *d.table, 0);
    EXPECT_EQ("  0.0000000000E+00  0.0000000000E+00",
              E(18, 10, vertex.radial) + E(18, 10, vertex.axial));
    const ProfilePoint subVertex = profilePoint(Surface::Subreflector, *d.table, 0);
    // The subreflector's vertex lies on the axis, at its centre position, 10 below the
    // origin-to-vertex distance.
    EXPECT_EQ(0.0f, subVertex.radial);
    EXPECT_NEAR(d.reflector.originToVertex - 10, subVertex.axial, 1e-5);
    const ProfilePoint rim = profilePoint(Surface::Main, *d.table, 6);
    EXPECT_NEAR(50, rim.radial, 1e-4);
}

TEST(Profile, SubreflectorRadiusIsWrittenPositive) {
    // Arguments: angle step 10, subreflector centre -20, feed at 30.
    const TypicalDesign beyond(10, -20, 30);  // every feed angle negative
    for (int j = 1; j < beyond.table->rowCount; ++j) {
        EXPECT_LT(beyond.table->subrefRadius[j], 0);
        const ProfilePoint p = profilePoint(Surface::Subreflector, *beyond.table, j);
        // A negative table radius is written as its absolute value, while the axial value is
        // passed through unchanged.
        EXPECT_EQ(std::fabs(beyond.table->subrefRadius[j]), p.radial);
        EXPECT_EQ(beyond.table->subrefZ[j], p.axial);
    }
}

}  // namespace
}  // namespace biflect
