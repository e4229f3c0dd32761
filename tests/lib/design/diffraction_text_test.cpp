#include "design/diffraction_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>

namespace biflect::design {
namespace {

using diffraction::Analysis;
using diffraction::AperturePoint;
using diffraction::Complex;
using diffraction::FrequencySummary;

Complex at(double amplitude, double degrees) {
    return std::polar(amplitude, degrees * M_PI / 180);
}

// A phase that grows by 100 degrees a node passes 180 three times: unwrapped, it grows
// by 100 a node; GO is taken within 180 of 0 where it peaks, the planes near GO there.
TEST(ApertureTableText, PhasesAreUnwrappedAlongTheRadiusFromThePeak) {
    Analysis a;
    for (int i = 0; i < 8; ++i) {
        AperturePoint p;
        p.radius = i;
        const double phase = 100.0 * i;
        const double amplitude = i == 5 ? 2 : 1;  // the peak: phase 500, i.e. 140
        p.go = at(amplitude, phase);
        p.ePlane = at(amplitude, phase + 10);
        p.hPlane = at(amplitude, phase - 10);
        a.aperture.push_back(p);
    }
    const ApertureTable t = apertureTable(a);
    for (int i = 0; i < 8; ++i) {
        EXPECT_NEAR(100.0 * i - 360, t.goPhase[i], 1e-9) << i;
        EXPECT_NEAR(t.goPhase[i] + 10, t.ePhase[i], 1e-9) << i;
        EXPECT_NEAR(t.goPhase[i] - 10, t.hPhase[i], 1e-9) << i;
    }
    EXPECT_NEAR(0, t.goDb[5], 1e-12);
    EXPECT_NEAR(20 * std::log10(0.5), t.goDb[0], 1e-12);
    // equal planes radiate no cross-polar part: an empty cell, never "-inf"
    EXPECT_EQ(std::string::npos, apertureCsv(t, "in").find("inf"));
    EXPECT_EQ(0u, apertureCsv(t, "in").rfind("radius_in,", 0));
}

// A frequency outside the method's range keeps its frequency and remark, and leaves the
// rest of its row empty.
TEST(SummaryText, AFrequencyNotAnalysedHasEmptyCellsAndItsRemark) {
    FrequencySummary row;
    row.frequency = 1.5;
    row.subWavelengths = 0.5;
    row.remark = "subreflector under 1 wavelength";
    const std::string csv = summaryCsv({row}, "cos^Q, a, b");
    const std::string second = csv.substr(csv.find('\n') + 1);
    EXPECT_EQ("1.5,0.500,,,,,,,,,,,subreflector under 1 wavelength,cos^Q; a; b\n", second);
}

}  // namespace
}  // namespace biflect::design
