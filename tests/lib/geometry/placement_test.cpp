#include "geometry/placement.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/ray_trace.h"
#include "support/format.h"

namespace biflect {
using namespace biflect::support;
namespace {

GeneralizedReflector paraboloid60() {
    return makeReflector(100, 60, 1);
}

DualDesign designAt(const GeneralizedReflector& reflector, float subCentre, float feedPosition) {
    return placeDesign(reflector, subCentre, feedPosition);
}

TEST(Placement, EdgeOfTheTypicalDesign) {
    const DualDesign design = designAt(paraboloid60(), 10, 30);
    EXPECT_EQ("  27.7128", F(9, 4, subDiameter(design)));
    EXPECT_EQ("   64.408", F(9, 3, degrees(2 * std::fabs(double(design.edgeAngle)))));
    EXPECT_EQ("  26.0000", F(9, 4, design.edgeRadius));
    EXPECT_EQ("  13.8564", F(9, 4, design.subRadius));
    // The edge lies at z = F - Re cos(edgeAngle) = 8.
    EXPECT_NEAR(8.0, 30 - design.edgeRadius * std::cos(design.edgeAngle), 1e-4);
}

TEST(Placement, SweepRowsOfTheWorkedExamples) {
    const struct {
        float subCentre, feedPosition;
        const char* row;  // F9.4, F11.3, F9.4, F10.4 as a sweep prints it
    } cases[] = {
        {10, 30, "  30.0000     64.408  26.0000   27.7128"},
        {10, 40, "  40.0000     43.574  35.0000   25.9808"},
        {-10, 20, " -10.0000    -43.574"},  // beyond the focus: a negative edge angle
    };
    for (const auto& c : cases) {
        const DualDesign d = designAt(paraboloid60(), c.subCentre, c.feedPosition);
        const bool subSwept = c.subCentre < 0;
        const std::string row = F(9, 4, subSwept ? c.subCentre : c.feedPosition) +
                                F(11, 3, subtendedAngle(d)) +
                                (subSwept ? "" : F(9, 4, d.edgeRadius) + F(10, 4, subDiameter(d)));
        EXPECT_EQ(c.row, row);
    }
    const DualDesign beyond = designAt(paraboloid60(), -10, 20);
    EXPECT_LT(beyond.edgeAngle, 0);
    EXPECT_EQ("   43.574", F(9, 3, degrees(2 * std::fabs(double(beyond.edgeAngle)))));
    EXPECT_EQ("  20.7846", F(9, 4, subDiameter(beyond)));
}

TEST(Placement, DesignsOutsideTheModel) {
    const float degree = degToRad;
    const struct {
        float subDiameter, edgeAngle, edgeRadius;
        OutsideModel expected;
    } cases[] = {
        {27.7128f, 32.204f * degree, 26, OutsideModel::None},
        {100, 32.204f * degree, 26, OutsideModel::SubreflectorTooWide},  // as wide as the main
        {120, -120 * degree, -10, OutsideModel::SubreflectorTooWide},    // the first that holds
        {12.6f, -110.57f * degree, -6.7f, OutsideModel::FeedBeyondSubreflector},  // 221 degrees
        {0, -180 * degree, -10, OutsideModel::FeedBeyondSubreflector},            // 360 degrees
        {17.3f, -60 * degree, -10, OutsideModel::EdgeBehindFeed},  // -10 cos(-60 degrees) < 0
        {17.3f, 120 * degree, 10, OutsideModel::FeedBeyondSubreflector},
        {17.3f, 80 * degree, -10, OutsideModel::EdgeBehindFeed},
        {0, 0, 20, OutsideModel::None},  // a point subreflector at the vertex
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, outsideModel(100, c.subDiameter, c.edgeAngle, c.edgeRadius))
            << c.subDiameter << " " << c.edgeAngle << " " << c.edgeRadius;
    }
    const float nan = std::nanf("");
    EXPECT_EQ(OutsideModel::None, outsideModel(100, nan, nan, nan));
}

TEST(RayTrace, EqualPathsOfTheTypicalDesign) {
    const GeneralizedReflector reflector = paraboloid60();
    const DualDesign design = designAt(reflector, 10, 30);
    // At 10 degrees the main reflector point lies at radius 7.577, inside the shadow.
    EXPECT_TRUE(traceRay(reflector, design, 10).blocked);
    for (float angle : {20.0f, 30.0f, 40.0f, 50.0f, 60.0f}) {
        const TracedRay ray = traceRay(reflector, design, angle);
        EXPECT_FALSE(ray.blocked) << angle;
        EXPECT_EQ("    96.6025", F(11, 4, ray.pathLength)) << angle;
    }
    // a * originToVertex = 2 originToVertex + F - 2 subCentre
    EXPECT_NEAR(2 * reflector.originToVertex + 30 - 20, traceRay(reflector, design, 45).pathLength,
                1e-4);
    // Six rays: 10 degrees apart, none on the axis, the last at the rim.
    EXPECT_EQ(10.0f, rayAngle(reflector, 6, 1));
    EXPECT_EQ(60.0f, rayAngle(reflector, 6, 6));
}

}  // namespace
}  // namespace biflect
