// The figures of biflect-diffraction, drawn with PLplot's svg device.
#pragma once

#include <string>
#include <vector>

#include "support/chart.h"

namespace biflect::tools::diffraction {

using support::Chart;
using support::Curve;
using support::drawChart;
using support::drawWaterfall;
using support::Shade;
using support::Waterfall;
using support::WaterfallStep;

// One quantity along the aperture's radius or the pattern's angle: by geometric optics,
// and by physical optics in the E-plane and the H-plane.
struct PlaneCurves {
    std::vector<double> x, go, ePlane, hPlane;
};

// The charts of one frequency (GHz) as the run writes them: the aperture's amplitude
// (dB) and unwrapped phase (degrees) along the radius in `unit`, and the far-field
// pattern (dBi) with the cross-polar level, drawn down to 70 dB below the GO peak.
Chart apertureAmplitudeChart(const PlaneCurves& amplitude, const std::string& unit,
                             double frequency);
Chart aperturePhaseChart(const PlaneCurves& phase, const std::string& unit, double frequency);
Chart patternChart(const PlaneCurves& levels, const std::vector<double>& crossPolar,
                   double frequency, double directivityGo, double directivityPo);

// The pattern chart with a sidelobe mask: its curve (`gain`, dBi at `angles`, NaN where it
// says nothing) named `name`, the areas where `highest` (the pattern's highest level of
// its planes at each angle) passes it shaded, and `verdict` ("met: smallest margin 2.31
// dB") after the subtitle.
void addMask(Chart& chart, const std::string& name, const std::vector<double>& angles,
             const std::vector<double>& gain, const std::vector<double>& highest,
             const std::string& verdict);

// The diffraction loss (dB) against frequency (GHz).
Chart diffractionLossChart(const std::vector<double>& frequency, const std::vector<double>& loss);

// The change of the PO directivity (dB) against the displacement (wavelengths) of the feed
// and, alone, of the subreflector, with the levels of 0.1 and 0.5 dB.
Chart defocusChart(const std::vector<double>& wavelengths, const std::vector<double>& feed,
                   const std::vector<double>& sub, double frequency);

}  // namespace biflect::tools::diffraction
