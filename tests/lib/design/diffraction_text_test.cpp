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

// A frequency within the range whose pattern has no PO sidelobe and no E-plane null within
// ten beamwidths: empty cells and dashes, each explained, never "nan". The losses by hand:
// 10 log10(1 - 0.1) = -0.458 dB past the subreflector, 10 log10(1 - 0.01) = -0.044 past the
// main reflector.
TEST(SummaryText, AValueThePatternLacksIsAnEmptyCellOrADashWithWhy) {
    FrequencySummary row;
    row.frequency = 10;
    row.subWavelengths = 23.48;
    row.analysed = true;
    row.analysis.directivityGo = 46.3;
    row.analysis.directivityPo = 46.0;
    row.analysis.power.feed = 1;
    row.analysis.power.pastSubreflector = 0.1;
    row.analysis.power.pastMain = 0.01;
    row.go = row.ePlane = row.hPlane = {0.8, 0.9, -30, 1.2, -17};
    row.ePlane.firstSidelobeLevel = row.hPlane.firstSidelobeLevel = std::nan("");
    row.ePlane.firstNullLevel = std::nan("");
    row.crossPolar = -40;
    const std::string csv = summaryCsv({row}, "feed");
    EXPECT_EQ(
        "10,23.480,46.300,46.000,-0.300,-0.458,-0.044,0.8000,0.8000,-17.00,,-40.00,"
        "no first sidelobe (PO) within ten beamwidths,feed\n",
        csv.substr(csv.find('\n') + 1));
    const std::string table = summaryTable({row});
    EXPECT_NE(std::string::npos,
              table.find("   -17.00         -    -40.00  no first sidelobe (PO) within ten "
                         "beamwidths\n"))
        << table;
    const std::string first = firstFrequencyText(FirstOrderDesign{}, true, row);
    EXPECT_NE(std::string::npos,
              first.find("First null, PO E-/H-plane: - / -30.0 dB (-: none within ten "
                         "beamwidths); first sidelobe against GO: none within ten beamwidths.\n"))
        << first;
    for (const std::string& text : {csv, table, first})
        EXPECT_EQ(std::string::npos, text.find("nan")) << text;
}

// A frequency just below the method's least size says so with the digits that show it.
TEST(SummaryText, ASizeJustShortOfTheMethodIsNotRoundedUpToIt) {
    FrequencySummary row;
    row.frequency = 0.4;
    row.subWavelengths = 0.99962;
    row.remark = "outside";
    EXPECT_NE(std::string::npos, summaryTable({row}).find("   0.4  0.9996  outside\n"));
}

}  // namespace
}  // namespace biflect::design
