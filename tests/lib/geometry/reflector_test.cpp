/*
 * Checks the generalized reflector's geometry against expected text: the distance from origin to
 * vertex for a given diameter, rim angle and profile constant k, the profile factor at k 0, 1 and
 * 2, and the profile distance on the axis.
 */
#include "geometry/reflector.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/format.h"

namespace biflect {
using namespace biflect::support;
namespace {

TEST(Reflector, OriginToVertexOfTheWorkedExamples) {
    const struct {
        float diameter, thetaMax, k;
        const char* expected;  // F9.4, as the header block prints it
    } cases[] = {
        {100, 90, 1, "  25.0000"},  // paraboloid: 50 = 2 f tan(45)
        {100, 45, 2, "  50.0000"},  // plane: 50 = f tan(45)
        {100, 30, 0, " 100.0000"},  // sphere: (D/2)/sin(30)
        {100, 60, 1, "  43.3013"}, {100, 60, 0.5f, "  50.2591"}, {100, 60, 1.5f, "  36.3708"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, F(9, 4, originToVertexOf(c.diameter, c.thetaMax, c.k)))
            << c.diameter << ", " << c.thetaMax << ", k " << c.k;
    }
}

TEST(Reflector, ProfileSpecialCases) {
    const float theta = 0.6f;
    // Worked for theta 0.6: k 0 gives 1, k 1 gives 1/cos²(0.3) ≈ 1.0957, and k 2 gives 1/cos(0.6)
    // ≈ 1.2116.
    EXPECT_EQ(1.0f, profileFactor(0, theta));
    EXPECT_NEAR(1 / std::pow(std::cos(0.3), 2), profileFactor(1, theta), 1e-6);
    EXPECT_NEAR(1 / std::cos(0.6), profileFactor(2, theta), 1e-6);
    GeneralizedReflector paraboloid{100, 60, 1, 25};
    EXPECT_FLOAT_EQ(25.0f, profileDistance(paraboloid, 0));
}

TEST(Reflector, RimAngleZeroGivesAnInfiniteDistance) {
    EXPECT_EQ("      Inf", F(9, 4, originToVertexOf(100, 0, 1)));
}

}  // namespace
}  // namespace biflect
