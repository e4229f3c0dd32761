/*
 * Tests SPLINP, which fits a natural cubic spline to its nodes and writes a slope for each node
 * plus second- and third-order coefficients, and SPEVP, which returns the spline's value and
 * derivative at a point, using the end cubics beyond the table. The Spline helper owns the arrays,
 * fills them with -99 before fitting so untouched entries stay visible, and evaluates with the
 * same arrays. Cases cover a hand-solved three-point fit, lines, the natural-spline conditions,
 * values at the nodes, sine accuracy, one or no points, and NaN input.
 */
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "numeric/angles.h"
#include "numeric/numeric.h"

using biflect::SPEVP;
using biflect::SPLINP;

namespace {

struct Spline {
    // On interval i, with h measured from x[i], the cubic is y[i] + h(slope[i] + h(c2[i] +
    // h·c3[i])), the form the tests below use.
    std::vector<float> x, y, slope, c2, c3;

    Spline(std::vector<float> xs, std::vector<float> ys)
        : x(std::move(xs)),
          y(std::move(ys)),
          slope(x.size(), -99.0f),
          c2(x.size(), -99.0f),
          c3(x.size(), -99.0f) {
        // Fitting happens in the constructor, so every Spline can be evaluated straight away.
        SPLINP(x.data(), y.data(), n(), slope.data(), c2.data(), c3.data());
    }
    int n() const { return static_cast<int>(x.size()); }
    void eval(float xi, float& value, float& deriv) const {
        SPEVP(x.data(), y.data(), slope.data(), c2.data(), c3.data(), n(), xi, value, deriv);
    }
};

}  // namespace

// Hand solution of the natural spline through (0,0), (1,1), (2,0): slopes 1.5, 0, -1.5;
// the last pivot of the elimination is 2 - 1/3.5 = 12/7.
TEST(SplineFit, ThreePointHat) {
    const Spline s({0, 1, 2}, {0, 1, 0});
    const float tol = 1e-6f;
    EXPECT_NEAR(s.slope[0], 1.5f, tol);
    EXPECT_NEAR(s.slope[1], 0.0f, tol);
    EXPECT_NEAR(s.slope[2], -1.5f, tol);
    EXPECT_NEAR(s.c2[0], 0.0f, tol);
    EXPECT_NEAR(s.c3[0], -0.5f, tol);
    EXPECT_NEAR(s.c2[1], -1.5f, tol);
    EXPECT_NEAR(s.c3[1], 0.5f, tol);
    // The -99 sentinel from the constructor shows that SPLINP leaves c2 at the last node
    // unwritten.
    EXPECT_EQ(s.c2[2], -99.0f) << "c2(n) is left untouched";
    EXPECT_NEAR(s.c3[2], 12.0f / 7.0f, tol) << "c3(n) holds the last pivot";
}

TEST(SplineEval, ThreePointHatInsideAndExtrapolated) {
    const Spline s({0, 1, 2}, {0, 1, 0});
    struct Case {
        const char* why;
        float xi, value, deriv;
    } const cases[] = {
        {"inside the first interval", 0.5f, 0.6875f, 1.125f},
        {"inside the second interval, by symmetry", 1.5f, 0.6875f, -1.125f},
        {"below x(1): first cubic 1.5t - 0.5t^3", -1.0f, -1.0f, 0.0f},
        {"above x(n): last cubic", 3.0f, -1.0f, 0.0f},
        {"far below: still the cubic, 1.5(-3) + 0.5(27)", -3.0f, 9.0f, -12.0f},
    };
    for (const Case& c : cases) {
        float value = 0, deriv = 0;
        s.eval(c.xi, value, deriv);
        EXPECT_NEAR(value, c.value, 1e-5f) << c.why;
        EXPECT_NEAR(deriv, c.deriv, 1e-5f) << c.why;
    }
}

TEST(SplineFit, TwoPointsGiveTheChord) {
    // The chord through (1,2) and (3,6) has slope 2, so extrapolating to 4.5 gives 2 + 2·3.5 = 9.
    const Spline s({1, 3}, {2, 6});
    EXPECT_FLOAT_EQ(s.slope[0], 2.0f);
    EXPECT_FLOAT_EQ(s.slope[1], 2.0f);
    EXPECT_NEAR(s.c2[0], 0.0f, 1e-6f);
    EXPECT_NEAR(s.c3[0], 0.0f, 1e-6f);
    float value = 0, deriv = 0;
    s.eval(4.5f, value, deriv);
    EXPECT_FLOAT_EQ(value, 9.0f);
    EXPECT_FLOAT_EQ(deriv, 2.0f);
}

TEST(SplineFit, StraightLineOnUnequalSpacing) {
    const std::vector<float> xs = {-1.0f, 0.5f, 0.75f, 2.0f, 3.5f, 4.0f, 7.0f};
    std::vector<float> ys;
    for (float v : xs) ys.push_back(1.0f - 2.0f * v);
    const Spline s(xs, ys);
    for (int i = 0; i < s.n(); ++i) EXPECT_NEAR(s.slope[i], -2.0f, 1e-5f) << "node " << i + 1;
    for (int i = 0; i < s.n() - 1; ++i) {
        EXPECT_NEAR(s.c2[i], 0.0f, 1e-5f) << "interval " << i + 1;
        EXPECT_NEAR(s.c3[i], 0.0f, 1e-5f) << "interval " << i + 1;
    }
    // The points include -2 and 9, outside the nodes, so extrapolation must also follow the line.
    for (float xi : {-2.0f, 0.6f, 3.0f, 7.0f, 9.0f}) {
        float value = 0, deriv = 0;
        s.eval(xi, value, deriv);
        EXPECT_NEAR(value, 1.0f - 2.0f * xi, 1e-4f) << "at " << xi;
        EXPECT_NEAR(deriv, -2.0f, 1e-4f) << "at " << xi;
    }
}

// The defining properties of a natural cubic spline: it passes through the nodes, its value,
// slope and curvature are continuous at interior nodes, and its curvature is zero at both ends.
TEST(SplineFit, NaturalSplineConditions) {
    const std::vector<float> xs = {0.0f, 0.3f, 1.0f, 1.2f, 2.5f, 3.0f, 4.7f};
    const std::vector<float> ys = {1.0f, -0.5f, 2.0f, 2.2f, 0.0f, -1.0f, 3.0f};
    const Spline s(xs, ys);
    const int n = s.n();
    const float tol = 2e-4f;
    EXPECT_NEAR(s.c2[0], 0.0f, tol) << "S''(x(1)) = 0";
    const float hLast = xs[n - 1] - xs[n - 2];
    // The second derivative at the end of an interval is 2c2 + 6c3·h; at the last node it must be
    // zero.
    EXPECT_NEAR(2.0f * s.c2[n - 2] + 6.0f * s.c3[n - 2] * hLast, 0.0f, tol) << "S''(x(n)) = 0";
    for (int i = 0; i < n - 1; ++i) {
        const float h = xs[i + 1] - xs[i];
        const float endValue = ys[i] + h * (s.slope[i] + h * (s.c2[i] + h * s.c3[i]));
        const float endSlope = s.slope[i] + h * (2.0f * s.c2[i] + 3.0f * h * s.c3[i]);
        EXPECT_NEAR(endValue, ys[i + 1], tol) << "interval " << i + 1;
        EXPECT_NEAR(endSlope, s.slope[i + 1], tol) << "interval " << i + 1;
        // Curvature is matched only at interior nodes; the two ends are covered by the natural
        // conditions above.
        if (i + 1 < n - 1) {
            EXPECT_NEAR(2.0f * s.c2[i] + 6.0f * s.c3[i] * h, 2.0f * s.c2[i + 1], tol)
                << "curvature at node " << i + 2;
        }
    }
}

TEST(SplineEval, AtNodesReturnsOrdinateAndSlope) {
    const std::vector<float> xs = {0.0f, 0.3f, 1.0f, 1.2f, 2.5f, 3.0f, 4.7f};
    const std::vector<float> ys = {1.0f, -0.5f, 2.0f, 2.2f, 0.0f, -1.0f, 3.0f};
    const Spline s(xs, ys);
    for (int j = 0; j < s.n(); ++j) {
        float value = 0, deriv = 0;
        s.eval(xs[j], value, deriv);
        // A node that starts an interval evaluates at h = 0, so its value is exact. The last node
        // sits at the far end of the last interval, where rounding enters.
        if (j < s.n() - 1) {
            EXPECT_EQ(value, ys[j]) << "node " << j + 1 << " evaluates on its own interval";
            EXPECT_EQ(deriv, s.slope[j]) << "node " << j + 1;
        } else {
            EXPECT_NEAR(value, ys[j], 2e-4f) << "x(n) evaluates on the last interval";
            EXPECT_NEAR(deriv, s.slope[j], 2e-4f);
        }
    }
}

// sin has zero curvature at 0 and pi, so the natural spline converges to it at fourth order.
TEST(SplineEval, ApproximatesSine) {
    const int n = 41;
    constexpr double pi = biflect::piDouble;
    std::vector<float> xs, ys;
    for (int i = 0; i < n; ++i) {
        xs.push_back(float(pi * i / (n - 1)));
        ys.push_back(float(std::sin(double(xs.back()))));
    }
    const Spline s(xs, ys);
    for (int k = 0; k < 4 * (n - 1); ++k) {
        // Offsetting by 0.37 of a quarter interval keeps all 160 sample points off the nodes.
        const float xi = float(pi * (k + 0.37) / (4 * (n - 1)));
        float value = 0, deriv = 0;
        s.eval(xi, value, deriv);
        EXPECT_NEAR(value, std::sin(double(xi)), 2e-5) << "at " << xi;
        EXPECT_NEAR(deriv, std::cos(double(xi)), 5e-4) << "at " << xi;
    }
}

TEST(SplineSmall, SinglePointIsConstant) {
    const float x = 2.0f, y = 7.5f;
    float slope = -1, c2 = -1, c3 = -1;
    SPLINP(&x, &y, 1, &slope, &c2, &c3);
    EXPECT_EQ(slope, 0.0f);
    EXPECT_EQ(c2, 0.0f);
    EXPECT_EQ(c3, 0.0f);
    for (float xi : {-10.0f, 2.0f, 3.0f}) {
        float value = 0, deriv = 1;
        // Null coefficient arrays pass because, with one node, SPEVP returns the constant and a
        // zero derivative without reading them.
        SPEVP(&x, &y, nullptr, nullptr, nullptr, 1, xi, value, deriv);
        EXPECT_EQ(value, 7.5f);
        EXPECT_EQ(deriv, 0.0f);
    }
}

TEST(SplineSmall, NoPointsWritesNothingAndEvaluatesToNaN) {
    // With a count of zero or less, SPLINP must leave the null arrays untouched; SPEVP then
    // reports NaN for both outputs.
    SPLINP(nullptr, nullptr, 0, nullptr, nullptr, nullptr);
    SPLINP(nullptr, nullptr, -3, nullptr, nullptr, nullptr);
    float value = 0, deriv = 0;
    SPEVP(nullptr, nullptr, nullptr, nullptr, nullptr, 0, 1.0f, value, deriv);
    EXPECT_TRUE(std::isnan(value));
    EXPECT_TRUE(std::isnan(deriv));
}

TEST(SplineEval, NaNAbscissaGivesNaN) {
    const Spline s({0, 1, 2, 3, 4}, {0, 1, 0, 1, 0});
    float value = 0, deriv = 0;
    // A NaN abscissa matches no interval and must come out as NaN for both the value and the
    // derivative.
    s.eval(std::nanf(""), value, deriv);
    EXPECT_TRUE(std::isnan(value));
    EXPECT_TRUE(std::isnan(deriv));
}
