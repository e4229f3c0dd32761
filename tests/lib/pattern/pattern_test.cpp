#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <memory>

#include "pattern/directivity.h"
#include "pattern/far_field.h"
#include "support/format.h"

namespace biflect {
using namespace biflect::support;
namespace {

TEST(Directivity, ExamplesWorkedByHand) {
    const float inches = wavelength(10, 1);
    EXPECT_FLOAT_EQ(1.1802855f, inches);  // 0.2997925 / (10 * 0.0254)
    EXPECT_EQ("   48.326", F(9, 3, directivity(100, 10, inches, 0, 0)));
    EXPECT_EQ("    46.83", F(9, 2, directivity(100, 10, inches, -0.5f, -1.0f)));

    const float metres = wavelength(30, 4);
    EXPECT_NEAR(0.0099931, metres, 1e-7);
    EXPECT_EQ("   49.949", F(9, 3, directivity(1, 0, metres, 0, 0)));
}

TEST(Directivity, DegenerateInputsAreNotFinite) {
    EXPECT_FALSE(std::isfinite(wavelength(0, 1)));
    EXPECT_FALSE(std::isfinite(directivity(100, 60, 1, 0, 0)));  // subreflector wider than the rim
    EXPECT_EQ("     -Inf", F(9, 2, directivity(100, 50, 1, 0, 0)));
}

TEST(LengthUnits, CodeNameLabelAndMetres) {
    const struct {
        int code;
        const char* name;
        const char* label;  // four characters, as the directivity block prints it
        float metres;       // the single-precision constant of the model
    } units[] = {{1, "in", " in.", 0.0254f},
                 {2, "ft", " ft.", 0.3048f},
                 {3, "cm", " cm ", 0.01f},
                 {4, "m", " m. ", 1.0f}};
    ASSERT_EQ(std::size(units), lengthUnits.size());
    for (const auto& u : units) {
        const LengthUnit& unit = lengthUnit(u.code);
        EXPECT_EQ(u.code, unit.code);
        EXPECT_EQ(u.name, unit.name);
        EXPECT_EQ(u.label, unit.label);
        EXPECT_EQ(u.metres, float(unit.metres)) << u.name;
        EXPECT_EQ(u.code, lengthUnitNamed(u.name));
    }
    EXPECT_EQ(0, lengthUnitNamed("yd"));
    EXPECT_EQ(0, lengthUnitNamed("m."));
    EXPECT_EQ(0, lengthUnitNamed(""));
}

TEST(LengthUnits, WavelengthInDoubleFromTheExactSpeedOfLight) {
    // 299792458 m/s at 10 GHz: 29.9792458 mm, that is 2.99792458 cm, 0.0299792458 m, and
    // 29.9792458 / 25.4 = 1.18028527 in, 1.18028527 / 12 = 0.0983571 ft
    EXPECT_NEAR(0.0299792458, wavelengthInDouble(10, 4), 1e-15);
    EXPECT_NEAR(2.99792458, wavelengthInDouble(10, 3), 1e-13);
    EXPECT_NEAR(1.18028527, wavelengthInDouble(10, 1), 5e-9);
    EXPECT_NEAR(0.0983571, wavelengthInDouble(10, 2), 5e-8);
    // the single-precision one keeps the model's 0.2997925 m at 1 GHz
    EXPECT_NEAR(wavelengthInDouble(10, 1), wavelength(10, 1), 5e-7);
}

TEST(Directivity, TheBlockedAreaChargedOnce) {
    const float inches = wavelength(10, 1);
    // 1 - (27.7128/100)^2 = 0.923200: -0.3470 dB
    EXPECT_NEAR(-0.3470, blockageLoss(100, 13.8564f), 5e-5);
    EXPECT_EQ(0.0f, blockageLoss(100, 0));
    EXPECT_EQ(-INFINITY, blockageLoss(100, 50));     // the hole is the whole disc
    EXPECT_TRUE(std::isnan(blockageLoss(100, 60)));  // wider than the rim
    // the directivity biflect prints is the full disc's, 20 log10(pi 100 / 1.1802855) =
    // 48.5033, with the blocked area charged on top of the losses
    EXPECT_NEAR(48.5033 - 0.3470 - 1.5, directivity(100, 13.8564f, inches, -0.5f, -1.0f), 1e-4);
}

// A uniformly illuminated disc 100 wavelengths across.
struct UniformDisc {
    UniformDisc() {
        for (int i = 0; i < gridSize; ++i) {
            grid.gridRadius[i] = float(i * 50.0 / (gridSize - 1));
            voltage[i] = 1;
        }
        aperture = prepareIntegral(grid, voltage);
    }
    float level(float angle) const { return patternLevel(aperture, voltage, 100, 1, angle); }
    ApertureGrid grid;
    ApertureVoltage voltage;
    ApertureIntegral aperture;
};

TEST(FarField, UniformCircularAperture) {
    const UniformDisc disc;
    EXPECT_EQ("         0.00", F(13, 2, disc.level(0)));
    // 2 J1(u)/u at u = pi * 100 * sin(0.5 degrees) = 2.7416: -10.10 dB.
    EXPECT_EQ("       -10.10", F(13, 2, disc.level(0.5f)));
    EXPECT_EQ(disc.level(0.5f), disc.level(-0.5f));
    // First null at u = 3.8317, sin(theta) = 0.012197: 0.699 degrees.
    float deepest = 0, nullAngle = 0;
    for (float angle = 0.68f; angle < 0.72f; angle += 0.0005f) {
        if (disc.level(angle) < deepest) deepest = disc.level(angle), nullAngle = angle;
    }
    EXPECT_NEAR(0.699, nullAngle, 0.001);
    EXPECT_LT(deepest, -40);
    // First sidelobe at u = 5.1356: 0.937 degrees, -17.57 dB.
    float peak = -100, peakAngle = 0;
    for (float angle = 0.90f; angle < 0.97f; angle += 0.0005f) {
        if (disc.level(angle) > peak) peak = disc.level(angle), peakAngle = angle;
    }
    EXPECT_NEAR(0.937, peakAngle, 0.001);
    EXPECT_EQ("       -17.57", F(13, 2, peak));
}

}  // namespace
}  // namespace biflect
