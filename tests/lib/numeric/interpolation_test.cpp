/*
 * Tests ALINP, which interpolates a table (xt, yt) at x with the polynomial through np consecutive
 * entries chosen around x. Shared tables hold ascending and descending abscissae with powers as
 * ordinates, so each expected value is an exact Lagrange result worked by hand. Case and
 * interpolate take the entry count from the xt vector. Further tests cover windows of up to five
 * points, tables shorter than the window, one-point windows for np ≤ 1, and empty tables.
 */
#include <cmath>
#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

#include "numeric/numeric.h"

using biflect::ALINP;

namespace {

const std::vector<float> kUp = {1, 2, 3, 4, 5};
// Each *Down table lists the same x^k values as its ascending partner, in reversed order, so both
// give the same function of x.
const std::vector<float> kDown = {5, 4, 3, 2, 1};
const std::vector<float> kSquares = {1, 4, 9, 16, 25};
const std::vector<float> kSquaresDown = {25, 16, 9, 4, 1};
const std::vector<float> kCubes = {1, 8, 27, 64, 125};
const std::vector<float> kCubesDown = {125, 64, 27, 8, 1};
const std::vector<float> kFourth = {1, 16, 81, 256, 625};

// Holds pointers to the shared tables so that the case array does not copy vectors; np is the
// number of entries in the window.
struct Case {
    const char* why;
    const std::vector<float>* xt;
    const std::vector<float>* yt;
    float x;
    int np;
    float expected;
};

float interpolate(const Case& c) {
    // yt is taken to have at least as many entries as xt, since only xt's size is passed.
    return ALINP(c.x, c.xt->data(), c.yt->data(), static_cast<int>(c.xt->size()), c.np);
}

}  // namespace

// Expected values are the Lagrange polynomials through the named entries, worked by hand.
TEST(Interpolation, WindowChoiceAndPolynomial) {
    // Worked case: cubes at 2.5 through entries 2–4 (x = 2, 3, 4) have Lagrange weights 0.375,
    // 0.75 and -0.125, giving 8·0.375 + 27·0.75 - 64·0.125 = 15.25.
    const Case cases[] = {
        {"squares, 3 points, entries 2-4: exact parabola", &kUp, &kSquares, 2.5f, 3, 6.25f},
        {"squares, 2 points: chord of entries 2-3", &kUp, &kSquares, 2.5f, 2, 6.5f},
        {"squares, 3 points, before the table: entries 1-3", &kUp, &kSquares, 0.0f, 3, 0.0f},
        {"squares, 2 points, beyond the table: entries 4-5", &kUp, &kSquares, 6.0f, 2, 34.0f},
        {"cubes, 3 points, entries 2-4", &kUp, &kCubes, 2.5f, 3, 15.25f},
        {"cubes reversed, 3 points, entries holding 3, 2, 1", &kDown, &kCubesDown, 2.5f, 3, 16.0f},
        {"cubes, 3 points, between xt(1) and xt(2): entries 1-3", &kUp, &kCubes, 1.5f, 3, 3.0f},
        {"cubes, 3 points, between xt(n-2) and xt(n-1): entries 3-5", &kUp, &kCubes, 3.5f, 3,
         42.5f},
        {"cubes, 3 points, beyond xt(n-1): entries 3-5", &kUp, &kCubes, 4.5f, 3, 91.5f},
        {"cubes, 3 points, beyond the table: entries 3-5", &kUp, &kCubes, 6.0f, 3, 210.0f},
        {"cubes, 3 points, before the table: entries 1-3", &kUp, &kCubes, 0.0f, 3, 6.0f},
        {"cubes, 4 points: exact cubic", &kUp, &kCubes, 2.5f, 4, 15.625f},
        {"cubes reversed, 4 points: exact cubic", &kDown, &kCubesDown, 2.5f, 4, 15.625f},
        {"fourth powers, 5 points: exact quartic", &kUp, &kFourth, 2.5f, 5, 39.0625f},
        {"fourth powers, 5 points, extrapolated", &kUp, &kFourth, 6.0f, 5, 1296.0f},
        {"squares reversed, 2 points: chord of entries holding 4, 3", &kDown, &kSquaresDown, 3.5f,
         2, 12.5f},
        {"at a node, 2 points", &kUp, &kCubes, 3.0f, 2, 27.0f},
        {"at a node, 3 points", &kUp, &kCubes, 3.0f, 3, 27.0f},
        {"at a node, 5 points", &kUp, &kCubes, 4.0f, 5, 64.0f},
        {"at the last node, 3 points", &kUp, &kCubes, 5.0f, 3, 125.0f},
        {"at the first node of a reversed table, 3 points", &kDown, &kCubesDown, 5.0f, 3, 125.0f},
    };
    for (const Case& c : cases) {
        // The relative part of the tolerance scales with large values such as 1296; the absolute
        // 1e-6 gives room where the expected value is 0.
        EXPECT_NEAR(interpolate(c), c.expected, 2e-6f * std::fabs(c.expected) + 1e-6f) << c.why;
    }
}

TEST(Interpolation, WindowOfSevenIsWindowOfFive) {
    const std::vector<float> xt = {0.0f, 0.4f, 1.1f, 1.5f, 2.6f, 3.0f, 4.2f, 5.0f};
    std::vector<float> yt;
    // e^x/(1+x) is not a polynomial, so windows of different sizes would give different values;
    // bitwise equality therefore shows that a request for 7 points is served with 5.
    for (float v : xt) yt.push_back(float(std::exp(double(v)) / (1.0 + double(v))));
    const int n = static_cast<int>(xt.size());
    for (float x : {-1.0f, 0.2f, 1.1f, 1.7f, 2.9f, 4.5f, 6.0f}) {
        EXPECT_EQ(ALINP(x, xt.data(), yt.data(), n, 7), ALINP(x, xt.data(), yt.data(), n, 5))
            << "at " << x;
    }
}

// With only two entries, any np of 2 or more gives the line y = 2x; with one entry, the result is
// its ordinate for every x and np.
TEST(Interpolation, ShortTablesUseTheWholeTable) {
    const float xt[] = {1.0f, 3.0f};
    const float yt[] = {2.0f, 6.0f};
    struct {
        const char* why;
        int n, np;
        float x, expected;
    } const cases[] = {
        {"two entries, 3 points: linear", 2, 3, 2.0f, 4.0f},
        {"two entries, 5 points: linear, extrapolated", 2, 5, 5.0f, 10.0f},
        {"two entries, 5 points: linear, before", 2, 5, 0.0f, 0.0f},
        {"one entry: its ordinate", 1, 3, 10.0f, 2.0f},
        {"one entry, np 1", 1, 1, -4.0f, 2.0f},
        {"one entry, np 0", 1, 0, 1.0f, 2.0f},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(ALINP(c.x, xt, yt, c.n, c.np), c.expected) << c.why;
}

// One point: the window is the first entry beyond x in table order, or entry n.
TEST(Interpolation, OnePointWindow) {
    const int n = static_cast<int>(kUp.size());
    struct {
        const std::vector<float>* xt;
        const std::vector<float>* yt;
        float x, expected;
    } const cases[] = {
        {&kUp, &kSquares, 2.5f, 9.0f},     {&kUp, &kSquares, 0.0f, 1.0f},
        {&kUp, &kSquares, 7.0f, 25.0f},    {&kUp, &kSquares, 5.0f, 25.0f},
        {&kDown, &kCubesDown, 2.5f, 8.0f}, {&kDown, &kCubesDown, 9.0f, 125.0f},
    };
    for (const auto& c : cases) {
        // np values of 1, 0 and -2 must all pick one entry. For example, 2.5 in kUp takes x = 3,
        // the first entry past it, and gives 9.
        for (int np : {1, 0, -2}) {
            EXPECT_EQ(ALINP(c.x, c.xt->data(), c.yt->data(), n, np), c.expected)
                << "x " << c.x << ", np " << np;
        }
    }
}

TEST(Interpolation, EmptyTableGivesNaN) {
    // A count of zero or less gives NaN without touching the null arrays.
    EXPECT_TRUE(std::isnan(ALINP(1.0f, nullptr, nullptr, 0, 3)));
    EXPECT_TRUE(std::isnan(ALINP(1.0f, nullptr, nullptr, -1, 3)));
}
