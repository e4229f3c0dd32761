#include "support/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace biflect {
using namespace biflect::support;
namespace {

// Quiet NaN and infinity shared by the tests of values that are not finite, built once so each
// case states only the width wanted.
const float nan = std::numeric_limits<float>::quiet_NaN();
const float inf = std::numeric_limits<float>::infinity();

// One row of a table for F or E: total width w, digits after the point d, the float to format and
// the exact field text expected.
struct FixedCase {
    int w, d;
    float value;
    const char* expected;
};

TEST(FormatF, FieldsWorkedByHand) {
    const FixedCase cases[] = {
        {9, 4, 0.5f, "   0.5000"},
        {9, 4, -12.25f, " -12.2500"},
        {9, 4, 25.0f, "  25.0000"},
        {9, 4, 1e6f, "*********"},       // a million does not fit F9.4
        {9, 4, 99999.99f, "*********"},  // rounds to 100000.0000, ten characters
        {4, 3, 0.5f, ".500"},            // no room for the leading zero
        {5, 3, -0.5f, "-.500"},
        {6, 3, -0.5f, "-0.500"},
        {3, 3, 0.5f, "***"},
        {5, 2, 0.125f, " 0.13"},  // exact tie rounds away from zero
        {5, 2, -0.125f, "-0.13"},
        {6, 2, 9.999f, " 10.00"},  // carry into a new digit
        {5, 2, -0.001f, "-0.00"},  // negative values keep their sign
        {8, 2, -10.0f, "  -10.00"},
        {8, 2, 0.0f, "    0.00"},
        {12, 4, 10.8f, "     10.8000"},
        {5, 0, 2.5f, "   3."},
        {9, 3, 64.4079971f, "   64.408"},
    };
    for (const FixedCase& c : cases) {
        // The failure message spells the descriptor as Fw.d followed by the value, so a failing
        // row can be found in the table.
        EXPECT_EQ(c.expected, F(c.w, c.d, c.value))
            << "F" << c.w << "." << c.d << " of " << c.value;
    }
}

// Words for values that are not finite are right-justified like numbers; when the word does not
// fit, the whole field becomes asterisks. For example, NaN needs three characters, so width 2
// gives "**", and -Inf needs four, so width 3 gives "***".
TEST(FormatF, ValuesThatAreNotFinite) {
    EXPECT_EQ("      NaN", F(9, 4, nan));
    EXPECT_EQ("      Inf", F(9, 4, inf));
    EXPECT_EQ("     -Inf", F(9, 4, -inf));
    EXPECT_EQ("**", F(2, 1, nan));
    EXPECT_EQ("***", F(3, 1, -inf));
}

// E fields hold a mantissa of the form 0.ddd with d digits, then E, a sign and two exponent
// digits; zero prints with exponent +00, and rounding 9.9999 to four digits carries into
// 0.1000E+02.
TEST(FormatE, FieldsWorkedByHand) {
    const FixedCase cases[] = {
        {18, 10, 3.5f, "  0.3500000000E+01"},
        {18, 10, 12.5f, "  0.1250000000E+02"},
        {18, 10, -3.25f, " -0.3250000000E+01"},
        {18, 10, 0.0f, "  0.0000000000E+00"},
        {18, 10, 1.0f, "  0.1000000000E+01"},
        {18, 10, 0.25f, "  0.2500000000E+00"},
        // 2^-15 = 0.000030517578125: the eleventh digit is an exact tie
        {18, 10, 0.000030517578125f, "  0.3051757813E-04"},
        // the smallest subnormal, 1.40129846432...e-45
        {18, 10, 1.40129846e-45f, "  0.1401298464E-44"},
        {18, 10, 3.40282347e38f, "  0.3402823466E+39"},
        {10, 4, 9.9999f, "0.1000E+02"},   // the rounding carry moves the exponent
        {10, 4, -9.9999f, "-.1000E+02"},  // no room for the leading zero
        {9, 4, -9.9999f, "*********"},
    };
    for (const FixedCase& c : cases) {
        EXPECT_EQ(c.expected, E(c.w, c.d, c.value))
            << "E" << c.w << "." << c.d << " of " << c.value;
    }
    // Values that are not finite are right-justified in the E field just as in F.
    EXPECT_EQ("               NaN", E(18, 10, nan));
    EXPECT_EQ("              -Inf", E(18, 10, -inf));
}

// Reference rounding from the full decimal expansion of the float: half away from zero.
std::string referenceDigits(double magnitude, const char* format, int keep, int& pointOrExponent) {
    // The buffer holds "%.160f" of magnitudes up to about 1e12 (at most 13 integer digits, the
    // point and 160 decimals) and the shorter "%.150e" output.
    char text[400];
    std::snprintf(text, sizeof text, format, magnitude);
    std::string all;
    // Only the digits are collected, stopping before any exponent, so for %e output this is the
    // mantissa digits alone.
    for (const char* p = text; *p && *p != 'e'; ++p)
        if (*p != '.') all += *p;
    const char* point = std::strchr(text, '.');
    // For %e output this is the exponent plus one, the exponent of the 0.ddd form: 3.5e+00 gives
    // 1, as in 0.35E+01. For %f output it is the offset of the point, which is the count of
    // integer digits: 12.5000 gives 2.
    pointOrExponent =
        std::strchr(text, 'e') ? std::atoi(std::strchr(text, 'e') + 1) + 1 : int(point - text);
    std::string kept = all.substr(0, keep);
    // A digit of 5 or more after the kept ones rounds the magnitude up, so an exact tie goes away
    // from zero, as F and E are expected to do.
    if (all[keep] >= '5') {
        int i = keep - 1;
        while (i >= 0 && kept[i] == '9') kept[i--] = '0';
        if (i >= 0) {
            ++kept[i];
        } else {
            // Every kept digit was 9, so the carry adds a new leading 1: "999" becomes "1000". The
            // point or exponent moves up one, and a %e mantissa is then one digit longer than
            // asked.
            kept.insert(kept.begin(), '1');
            ++pointOrExponent;
        }
    }
    return kept;
}

TEST(Format, AgreesWithTheFullDecimalExpansionOverRandomFloats) {
    // A fixed seed makes the 100000 cases the same on each run, so a failure can be repeated.
    std::mt19937 random(20261213);
    std::uniform_real_distribution<float> exponent(-12, 12);
    for (int n = 0; n < 100000; ++n) {
        // The magnitude is 10 raised to a uniform exponent from -12 to 12, so every scale is tried
        // equally often, and the sign is chosen at random.
        const float value = float((random() % 2 ? -1 : 1) * std::pow(10.0, exponent(random)));
        const int d = int(random() % 5);
        char whole[64];
        // The count of integer digits. A value below 1 prints "0", so the reference keeps that
        // zero as its one integer digit, and F40 has room to show it.
        const int wholeDigits =
            std::snprintf(whole, sizeof whole, "%.0f", std::floor(std::fabs(value)));
        int point = 0;
        const std::string rounded =
            referenceDigits(std::fabs(value), "%.160f", wholeDigits + d, point);
        std::string fixed =
            (value < 0 ? "-" : "") + rounded.substr(0, point) + "." + rounded.substr(point);
        ASSERT_EQ(A(40, fixed), F(40, d, value)) << value << " F40." << d;

        int decimalExponent = 0;
        const std::string mantissa =
            referenceDigits(std::fabs(value), "%.150e", 10, decimalExponent);
        char tail[16];
        // The exponent is written with its sign and at least two digits; these magnitudes keep it
        // within two digits.
        std::snprintf(tail, sizeof tail, "E%c%02d", decimalExponent < 0 ? '-' : '+',
                      std::abs(decimalExponent));
        const std::string exp = (value < 0 ? "-0." : "0.") + mantissa.substr(0, 10) + tail;
        ASSERT_EQ(A(18, exp), E(18, 10, value)) << value;
    }
}

// formatted applies a printf format to one double and drops the minus sign when the printed text
// shows only zeros. Nonzero digits such as -0.01 and -2e-300 keep the sign, and so does NaN.
// withoutNegativeZero does the same for a field already printed, but only when the minus is the
// text's first character.
TEST(Formatted, AValueThatRoundsToZeroHasNoSign) {
    const struct {
        const char* format;
        double value;
        const char* text;
    } cases[] = {
        {"%.2f", -0.001, "0.00"},    {"%.2f", -0.0, "0.00"},    {"%.2f", -0.005001, "-0.01"},
        {"%.3f", -1e-9, "0.000"},    {"%g", -0.0, "0"},         {"%.0f s", -0.4, "0 s"},
        {"%.3e", -0.0, "0.000e+00"}, {"%.2f", -10.0, "-10.00"}, {"%.1f", -100.04, "-100.0"},
        {"%g", -2e-300, "-2e-300"},  {"%.2f", 0.004, "0.00"},   {"%f", -NAN, "-nan"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, formatted(c.format, c.value)) << c.format;
    // fields as a report prints them
    EXPECT_EQ("0.000", withoutNegativeZero("-0.000"));
    EXPECT_EQ("  -.000", withoutNegativeZero("  -.000"));  // blanks first: not a field's start
    EXPECT_EQ(".00", withoutNegativeZero("-.00"));
    EXPECT_EQ("0.0000E+00", withoutNegativeZero("-0.0000E+00"));
    EXPECT_EQ("-0.0001", withoutNegativeZero("-0.0001"));
    // Text that is only a sign, or is empty, comes back unchanged.
    EXPECT_EQ("-", withoutNegativeZero("-"));
    EXPECT_EQ("", withoutNegativeZero(""));
}

TEST(FormatIA, IntegersAndText) {
    EXPECT_EQ("   7", I(4, 7));
    EXPECT_EQ("  -1", I(4, -1));
    EXPECT_EQ("****", I(4, 12345));
    EXPECT_EQ("   ab", A(5, "ab"));
    EXPECT_EQ("abc", A(3, "abcdef"));
    EXPECT_EQ("abc", A(3, "abc"));
}

}  // namespace
}  // namespace biflect
