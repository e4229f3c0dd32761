#include <cmath>
#include <initializer_list>

#include <gtest/gtest.h>

#include "numeric/numeric.h"

using biflect::BESSJ0;

TEST(BesselJ0, AtZeroIsExactlyOne) {
    EXPECT_EQ(BESSJ0(0.0f), 1.0f);
}

// Reference values of J0 to seven digits and its first three zeros, from standard tables.
TEST(BesselJ0, TabulatedValues) {
    struct {
        const char* why;
        float x, expected, tol;
    } const cases[] = {
        {"rational branch", 1.0f, 0.7651977f, 1.5e-7f},
        {"rational branch, negative", -1.0f, 0.7651977f, 1.5e-7f},
        {"first zero", 2.404825f, 0.0f, 1e-6f},
        {"second zero", 5.520078f, 0.0f, 1e-6f},
        {"switch point, asymptotic branch", 8.0f, 0.1716508f, 1.5e-7f},
        {"third zero, asymptotic branch", 8.653728f, 0.0f, 1e-6f},
        {"asymptotic branch", 10.0f, -0.2459357f, 1.5e-7f},
        {"asymptotic branch, negative", -10.0f, -0.2459357f, 1.5e-7f},
        {"far asymptotic branch", 100.0f, 0.0199857f, 1.5e-7f},
    };
    for (const auto& c : cases) EXPECT_NEAR(BESSJ0(c.x), c.expected, c.tol) << c.why;
}

// The rational approximation, worked here from the same coefficients at x = 8, meets the
// asymptotic form that BESSJ0 uses there.
TEST(BesselJ0, BranchesAgreeAtEight) {
    const double y = 64.0;
    const double p =
        57568490574.0 +
        y * (-13362590354.0 +
             y * (651619640.7 + y * (-11214424.18 + y * (77392.33017 + y * (-184.9052456)))));
    const double q =
        57568490411.0 +
        y * (1029532985.0 + y * (9494680.718 + y * (59272.64853 + y * (267.8532712 + y * 1.0))));
    EXPECT_NEAR(double(BESSJ0(8.0f)), p / q, 5e-8);
}

TEST(BesselJ0, IsEven) {
    for (float x : {0.3f, 1.0f, 2.404825f, 7.999999f, 8.0f, 12.5f, 100.0f, 1e5f}) {
        EXPECT_EQ(BESSJ0(-x), BESSJ0(x)) << "at " << x;
    }
}

TEST(BesselJ0, NaNGivesNaN) {
    EXPECT_TRUE(std::isnan(BESSJ0(std::nanf(""))));
}
