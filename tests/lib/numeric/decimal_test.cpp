#include "numeric/decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace biflect {
namespace {

// The values are the compiler's own reading of the same literals.
TEST(ReadDecimal, TakesTheDecimalFormAndHoldsTheNearestValue) {
    const struct {
        const char* text;
        float single;
        double wide;
    } cases[] = {
        {"100", 100.0f, 100.0},
        {"-20", -20.0f, -20.0},
        {"+5", 5.0f, 5.0},
        {"5.", 5.0f, 5.0},
        {".5", 0.5f, 0.5},
        {"1e3", 1e3f, 1e3},
        {"2.5E-1", 0.25f, 0.25},
        {"0.1", 0.1f, 0.1},
        {"-0", -0.0f, -0.0},
        {"1E+2", 100.0f, 100.0},
        {"32.2042", 32.2042f, 32.2042},
        {"1e-40", 1e-40f, 1e-40},  // a subnormal float is still a number
    };
    for (const auto& c : cases) {
        float single = 7;
        double wide = 7;
        EXPECT_EQ(DecimalRead::Number, readDecimal(c.text, single)) << c.text;
        EXPECT_EQ(DecimalRead::Number, readDecimal(c.text, wide)) << c.text;
        EXPECT_EQ(c.single, single) << c.text;
        EXPECT_EQ(c.wide, wide) << c.text;
    }
}

// What each precision says of a text that is not a number it holds; the value is left.
TEST(ReadDecimal, SaysWhyATextIsNoNumberHeld) {
    using R = DecimalRead;
    const struct {
        const char* text;
        DecimalRead single, wide;
    } cases[] = {
        {"0x10", R::NotNumber, R::NotNumber},  // strtod would read 16
        {"0x1p3", R::NotNumber, R::NotNumber},
        {" 5", R::NotNumber, R::NotNumber},
        {"5 ", R::NotNumber, R::NotNumber},
        {"1d2", R::NotNumber, R::NotNumber},
        {"", R::NotNumber, R::NotNumber},
        {".", R::NotNumber, R::NotNumber},
        {"e5", R::NotNumber, R::NotNumber},
        {"1e", R::NotNumber, R::NotNumber},
        {"1e+", R::NotNumber, R::NotNumber},
        {"+-1", R::NotNumber, R::NotNumber},
        {"1,5", R::NotNumber, R::NotNumber},
        {"inf", R::NotFinite, R::NotFinite},
        {"-Infinity", R::NotFinite, R::NotFinite},
        {"NaN", R::NotFinite, R::NotFinite},
        {"1e39", R::TooLarge, R::Number},  // past FLT_MAX, 3.4e38
        {"-1e39", R::TooLarge, R::Number},
        {"1e-50", R::TooSmall, R::Number},  // below half the least subnormal float, 1.4e-45
        {"1e400", R::TooLarge, R::TooLarge},
        {"1e-400", R::TooSmall, R::TooSmall},
    };
    for (const auto& c : cases) {
        float single = 7;
        double wide = 7;
        EXPECT_EQ(c.single, readDecimal(c.text, single)) << c.text;
        EXPECT_EQ(c.wide, readDecimal(c.text, wide)) << c.text;
        if (c.single != R::Number) {
            EXPECT_EQ(7.0f, single) << c.text;
        }
        if (c.wide != R::Number) {
            EXPECT_EQ(7.0, wide) << c.text;
        }
    }
    EXPECT_TRUE(decimalForm("-1.5e-3"));
    EXPECT_FALSE(decimalForm("1.5.3"));
}

// The digits that keep a comparison true, worked by hand: %.3g of 0.99962 is "1", of
// 0.9996 at 4 digits "0.9996".
TEST(DecimalBeside, PrintsDigitsUntilTheComparisonReadsTrue) {
    const struct {
        double value, other;
        int least;
        const char* text;
    } cases[] = {
        {0.99962, 1, 3, "0.9996"},   // "1" would read as not below 1
        {1.00004, 1, 3, "1.00004"},  // nor "1" as above it
        {0.5, 1, 3, "0.5"},          // already apart: the least digits
        {103.004, 103, 4, "103.004"},
        {96.996, 97, 3, "96.996"},
        {1, 1, 3, "1"},  // equal: nothing to show
        {-13.30127, -13.3, 3, "-13.301"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, decimalBeside(c.value, c.other, c.least)) << c.value;
    // two doubles one apart in the last place: the 17 digits that tell them apart
    const double next = std::nextafter(0.1, 1.0);
    EXPECT_EQ("0.10000000000000002", decimalBeside(next, 0.1, 3));
}

TEST(DecimalsApart, BothWithTheDigitsThatShowTheirOrder) {
    const struct {
        double low, high;
        int least;
        const char* lowText;
        const char* highText;
    } cases[] = {
        {32.2042, 32.20427, 4, "32.2042", "32.2043"},  // not 32.2 and 32.2
        {20, 32.2042, 4, "20", "32.2"},                // apart at 4 digits already
        {0.96, 1.04, 1, "0.96", "1"},                  // "1" and "1" at one digit
        {179.99999, 180, 4, "179.99999", "180"},
    };
    for (const auto& c : cases) {
        const auto texts = decimalsApart(c.low, c.high, c.least);
        EXPECT_EQ(c.lowText, texts.first) << c.low;
        EXPECT_EQ(c.highText, texts.second) << c.high;
    }
}

TEST(TakeLine, EndsALineAtLfCrLfOrALoneCr) {
    const struct {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},  // old Mac OS: one line each, not one line of all
        {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\rb", {"a", "", "b"}},  // two CRs are two line ends
        {"a\n\rb", {"a", "", "b"}},  // LF CR too: CR LF is the only pair
        {"last", {"last"}},          // no line end at the end
        {"", {}},
    };
    for (const auto& c : cases) {
        std::string_view text = c.text;
        std::vector<std::string> lines;
        while (!text.empty()) lines.emplace_back(takeLine(text));
        EXPECT_EQ(c.lines, lines) << c.text;
    }
}

}  // namespace
}  // namespace biflect
