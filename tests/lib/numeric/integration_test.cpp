/*
 * Tests two integration routines. STINT integrates samples at arbitrary abscissae, which may be
 * unevenly spaced or decreasing, and hands the result back through a reference argument. SIMP
 * integrates equally spaced samples from a count and a spacing. The cases check exact results for
 * low-degree polynomials, the treatment of an even sample count, tiny and empty inputs, and
 * accuracy on 201 points.
 */
#include <cmath>
#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

#include "numeric/numeric.h"

using biflect::SIMP;
using biflect::STINT;

namespace {

float stint(const std::vector<float>& x, const std::vector<float>& y) {
    // Seeding the sum with -99 means a call that never writes it shows up as -99 rather than a
    // plausible zero.
    float sum = -99.0f;
    STINT(x.data(), y.data(), static_cast<int>(x.size()), sum);
    return sum;
}

// Takes a plain function pointer, so only captureless lambdas such as those below convert to it;
// the result has one ordinate per abscissa, in order.
std::vector<float> sampled(const std::vector<float>& x, float (*f)(float)) {
    std::vector<float> y;
    for (float v : x) y.push_back(f(v));
    return y;
}

}  // namespace

TEST(UnequalIntegration, ExactCases) {
    const std::vector<float> uneven = {0.0f, 0.5f, 2.0f, 2.25f, 4.0f, 7.0f};
    const std::vector<float> uneven7 = {0.0f, 0.5f, 2.0f, 2.25f, 4.0f, 7.0f, 7.5f};
    const std::vector<float> equal5 = {0, 1, 2, 3, 4};
    const std::vector<float> equal6 = {0, 1, 2, 3, 4, 5};
    auto line = [](float v) { return 3.0f * v + 1.0f; };
    auto cube = [](float v) { return v * v * v; };
    auto square = [](float v) { return v * v; };
    struct {
        const char* why;
        std::vector<float> x, y;
        // Worked expectations: 3x+1 over 0..7 gives 1.5·49 + 7 = 80.5, and over 0..7.5 gives
        // 84.375 + 7.5 = 91.875; x² over 0..7.5 gives 7.5³/3 = 140.625.
        float expected, tol;
    } const cases[] = {
        {"two points: trapezoid", {0, 2}, {1, 3}, 4.0f, 0.0f},
        {"x^2 on unequal intervals, one pair", {0, 1, 3}, {0, 1, 9}, 9.0f, 0.0f},
        {"x^2, even count: pair 8/3 plus last interval 19/3",
         {0, 1, 2, 3},
         {0, 1, 4, 9},
         9.0f,
         0.0f},
        {"decreasing abscissae give the reversed integral", {3, 1, 0}, {9, 1, 0}, -9.0f, 0.0f},
        {"decreasing, even count", {3, 2, 1, 0}, {9, 4, 1, 0}, -9.0f, 1e-6f},
        {"linear on unequal spacing, even count", uneven, sampled(uneven, line), 80.5f, 2e-5f},
        {"linear on unequal spacing, odd count", uneven7, sampled(uneven7, line), 91.875f, 2e-5f},
        {"x^2 on unequal spacing, odd count", uneven7, sampled(uneven7, square), 140.625f, 4e-5f},
        {"cubic on equal spacing, odd count", equal5, sampled(equal5, cube), 64.0f, 0.0f},
        // Exact is 156.25: the last interval takes the parabola through x = 3, 4, 5, whose
        // trapezoid 94.5 less the estimated error 2 gives 92.5 instead of 92.25.
        {"cubic on equal spacing, even count", equal6, sampled(equal6, cube), 156.5f, 0.0f},
    };
    // A tolerance of 0 makes EXPECT_NEAR an exact comparison for the cases that are free of
    // rounding.
    for (const auto& c : cases) EXPECT_NEAR(stint(c.x, c.y), c.expected, c.tol) << c.why;
}

// The program's only use: 201 points. Squared spacing crowds the points near 0.
TEST(UnequalIntegration, SmoothFunctionOn201Points) {
    const double halfPi = 1.5707963267948966;
    std::vector<float> x, y;
    // x = (π/2)u² with u stepping by 1/200 keeps both ends at 0 and π/2 while the spacing grows
    // from almost nothing; the integral of cos over that range is 1.
    for (int i = 0; i <= 200; ++i) {
        const double u = i / 200.0;
        x.push_back(float(halfPi * u * u));
        y.push_back(float(std::cos(double(x.back()))));
    }
    EXPECT_NEAR(stint(x, y), 1.0f, 2e-6f);
}

TEST(UnequalIntegration, FewerThanTwoPointsGiveZero) {
    const float x = 1.0f, y = 5.0f;
    float sum = -99.0f;
    STINT(&x, &y, 1, sum);
    EXPECT_EQ(sum, 0.0f);
    for (int n : {0, -1, -2}) {
        sum = -99.0f;
        // Null arrays with n ≤ 0 pass only if STINT reads nothing when there are fewer than two
        // points.
        STINT(nullptr, nullptr, n, sum);
        EXPECT_EQ(sum, 0.0f) << "n " << n;
    }
}

TEST(Simpson, SmallCounts) {
    const float v1[] = {5};
    const float v2[] = {1, 2};
    const float v3[] = {1, 2, 3};
    const float v4[] = {0, 1, 2, 3};
    const float v5[] = {1, 2, 0, 4, 1};
    // Worked expectations: four samples use the trapezoid, 0/2 + 1 + 2 + 3/2 = 4.5; five samples
    // give (1 + 8 + 0 + 16 + 1)/3 · 0.5 = 13/3.
    struct {
        const char* why;
        const float* values;
        int count;
        float spacing, expected;
    } const cases[] = {
        {"one sample", v1, 1, 1.0f, 0.0f},
        {"two samples: trapezoid", v2, 2, 1.0f, 1.5f},
        {"three samples: Simpson", v3, 3, 1.0f, 4.0f},
        {"four samples: trapezoid, no end correction", v4, 4, 1.0f, 4.5f},
        {"five samples: weights 1 4 2 4 1 over 3", v5, 5, 0.5f, 13.0f / 3.0f},
        {"negative spacing scales the result", v3, 3, -0.5f, -2.0f},
        {"zero spacing", v4, 4, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(SIMP(c.values, c.count, c.spacing), c.expected) << c.why;
    }
}

TEST(Simpson, NoSamplesGiveZero) {
    EXPECT_EQ(SIMP(nullptr, 0, 1.0f), 0.0f);
    EXPECT_EQ(SIMP(nullptr, -5, 1.0f), 0.0f);
}

// Simpson's rule is exact for polynomials up to the cubic; what remains is rounding.
TEST(Simpson, PolynomialsOn201Points) {
    // t runs from 0 to 1 in 200 equal steps, an even number of intervals, with exact integrals 1/3
    // for t² and 1/4 for t³.
    std::vector<float> squares, cubes;
    for (int i = 0; i <= 200; ++i) {
        const float t = 0.005f * float(i);
        squares.push_back(t * t);
        cubes.push_back(t * t * t);
    }
    EXPECT_NEAR(SIMP(squares.data(), 201, 0.005f), 1.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(SIMP(cubes.data(), 201, 0.005f), 0.25f, 1e-6f);
}
