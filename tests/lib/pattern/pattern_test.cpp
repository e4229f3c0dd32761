#include <gtest/gtest.h>

#include <cmath>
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

TEST(Directivity, UnitLabelsAreFourCharacters) {
    for (const LengthUnit& unit : lengthUnits) EXPECT_EQ(4u, unit.label.size());
    EXPECT_EQ(" cm ", lengthUnits[2].label);
    EXPECT_EQ(" m. ", lengthUnits[3].label);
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
