/*
 * Checks the sidelobe masks against gains worked by hand: the two ITU masks through maskGain and
 * ituFirstAngle, a mask read from an angle-and-gain table by parseMaskTable with its refusals, and
 * maskMargins over several planes of a pattern sampled at shared angles. A mask's gain depends on
 * the off-axis angle and the aperture size in wavelengths. A NaN gain marks an angle the mask does
 * not cover.
 */
#include "pattern/sidelobe_mask.h"

#include <gtest/gtest.h>

#include <cmath>

namespace biflect {
namespace {

// Values by hand from the recommendations' formulas.
TEST(SidelobeMask, ItuMasksAtTabulatedAngles) {
    // These ITU masks are made with their last two fields empty, so their gains come from the
    // formulas of their kind.
    const SidelobeMask s465{MaskKind::S465, "ITU-R S.465", {}, {}};
    const SidelobeMask s580{MaskKind::S580, "ITU-R S.580", {}, {}};
    // Before its steps, S.465 expects 32 - 25 log10(angle) and S.580 expects 29 - 25 log10(angle);
    // each log is written out as a decimal.
    const struct {
        const SidelobeMask* mask;
        double wavelengths, angle, gain;  // NaN: the mask says nothing there
    } cases[] = {
        {&s465, 200, 1, 32},                     // phi_min max(1, 0.5)
        {&s465, 200, 0.9, NAN},                  // inside it
        {&s465, 60, 1.6, NAN},                   // phi_min 100/60 = 1.667
        {&s465, 60, 2, 32 - 25 * 0.30103},       // 24.474
        {&s465, 200, 10, 7},                     // 32 - 25
        {&s465, 200, -10, 7},                    // either side
        {&s465, 200, 47.9, 32 - 25 * 1.6803355},  // -10.008, just before the step
        {&s465, 200, 48, -10},
        {&s465, 200, 180, -10},
        {&s465, 30, 2.7, NAN},                  // phi_min 114 / 30^1.09 = 2.798
        {&s465, 30, 3, 32 - 25 * 0.4771213},    // 20.072
        {&s465, 10, 5.0, NAN},                  // 114 / 10^1.09 = 9.266
        {&s465, 10, 9.3, 32 - 25 * 0.9684829},  // 7.788
        {&s580, 200, 1, 29},
        {&s580, 200, 10, 4},
        {&s580, 200, 19.99, 29 - 25 * 1.3008128},  // -3.520
        {&s580, 200, 20, -3.5},
        {&s580, 200, 26.2, -3.5},
        {&s580, 200, 30, 32 - 25 * 1.4771213},  // -4.928
        {&s580, 200, 60, -10},
        {&s580, 60, 1.6, NAN},
    };
    for (const auto& c : cases) {
        const double gain = maskGain(*c.mask, c.angle, c.wavelengths);
        // NaN never compares equal, so an uncovered angle is checked with isnan rather than a
        // tolerance.
        if (std::isnan(c.gain))
            EXPECT_TRUE(std::isnan(gain)) << c.mask->name << " at " << c.angle << ": " << gain;
        else
            EXPECT_NEAR(c.gain, gain, 1e-5) << c.mask->name << " at " << c.angle;
    }
    // This is the 114 D^-1.09 first angle that the cases at 30 and 10 wavelengths fall inside.
    EXPECT_NEAR(2.79797, ituFirstAngle(30), 1e-5);
    EXPECT_NEAR(9.26627, ituFirstAngle(10), 1e-5);
}

// A table is linear between its rows and says nothing outside them.
TEST(SidelobeMask, ATableOfAngleAndGain) {
    // CRLF and LF endings, a comma separator, a blank line and comments are all accepted, which
    // leaves the rows (1, 30), (10, 5) and (90, -10).
    const MaskResult r = parseMaskTable("# angle gain\r\n1, 30\n\n10 5 # knee\n90 -10\n", "m.txt");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(std::isnan(maskGain(r.mask, 0.5, 100)));
    EXPECT_DOUBLE_EQ(30, maskGain(r.mask, 1, 100));
    // 5.5 lies halfway from 1 to 10, so the gain is 30 + (5 - 30) / 2 = 17.5.
    EXPECT_DOUBLE_EQ(17.5, maskGain(r.mask, 5.5, 100));
    // 50 lies 40/80 of the way from 10 to 90, so the gain is 5 - 15 * 0.5 = -2.5.
    EXPECT_DOUBLE_EQ(-2.5, maskGain(r.mask, 50, 100));
    EXPECT_DOUBLE_EQ(-10, maskGain(r.mask, 90, 100));
    EXPECT_TRUE(std::isnan(maskGain(r.mask, 91, 100)));
    // A refusal gives the line that holds the fault, or 0 when the fault lies with the table as a
    // whole.
    const struct {
        const char* text;
        int line;
        const char* error;
    } refused[] = {
        {"1 30\n", 0, "fewer than two rows"},
        {"1 30\n1 20\n", 2, "angle 1 is not above the angle before it, 1"},
        {"1 30 4\n", 1, "3 values where a row is an angle and a gain"},
        {"1 nan\n", 1, "gain 'nan' is not a finite number"},
        {"190 3\n", 1, "angle 190 is not from 0 to 180"},
    };
    for (const auto& c : refused) {
        const MaskResult bad = parseMaskTable(c.text, "m.txt");
        EXPECT_FALSE(bad.ok) << c.text;
        EXPECT_EQ(c.line, bad.line) << c.text;
        EXPECT_EQ(c.error, bad.error) << c.text;
    }
    EXPECT_EQ("ITU-R S.580", readMask("s580").mask.name);
}

// A pattern built to touch the mask at one angle in one plane, below it elsewhere: that
// angle and plane, a margin of zero.
TEST(SidelobeMask, APatternTouchingTheMaskHasNoMargin) {
    const SidelobeMask s465{MaskKind::S465, "ITU-R S.465", {}, {}};
    std::vector<double> angles;
    // Index i is angle i / 20, so index 10 is 0.5 degree, 100 is 5 degrees and 300 is 15 degrees.
    for (int i = 0; i <= 400; ++i) angles.push_back(i * 0.05);  // 0 to 20 degrees
    const double touch = 7.35;
    std::vector<std::vector<double>> planes(3, std::vector<double>(angles.size()));
    for (std::size_t i = 0; i < angles.size(); ++i) {
        // Below 1 degree the mask is held at 32. Plane 1 is a parabola that meets the mask only at
        // 7.35, which is grid index 147.
        const double a = angles[i], mask = 32 - 25 * std::log10(std::max(a, 1.0));
        planes[0][i] = mask - 3;
        planes[1][i] = mask - (a - touch) * (a - touch);
        planes[2][i] = mask - 1;
    }
    const MaskMargins m = maskMargins(s465, 100, angles, planes);
    ASSERT_TRUE(m.checked);
    EXPECT_NEAR(0, m.smallest, 1e-9);
    EXPECT_NEAR(touch, m.angle, 1e-9);
    EXPECT_EQ(1u, m.plane);
    EXPECT_TRUE(m.met());
    EXPECT_TRUE(std::isnan(m.mask[10]));  // 0.5 degree, inside phi_min
    EXPECT_TRUE(std::isnan(m.margin[0][10]));
    EXPECT_NEAR(3, m.margin[0][100], 1e-9);
    // Plane 2 was 1 dB under the mask. Raising it by 1.5 puts it 0.5 over, which is below plane
    // 1's zero, so it sets the smallest margin.
    planes[2][300] += 1.5;  // 15 degrees, 0.5 dB over
    const MaskMargins over = maskMargins(s465, 100, angles, planes);
    EXPECT_NEAR(-0.5, over.smallest, 1e-9);
    EXPECT_NEAR(15, over.angle, 1e-9);
    EXPECT_FALSE(over.met());
}

}  // namespace
}  // namespace biflect
