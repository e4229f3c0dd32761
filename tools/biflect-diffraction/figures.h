// The figures of biflect-diffraction, drawn with PLplot's svg device.
#pragma once

#include <string>
#include <vector>

namespace biflect::tools::diffraction {

struct Curve {
    std::string label;
    std::vector<double> x, y;
    int colour = 1;  // 1 black, 2 blue, 3 red, 4 green, 5 orange, 6 grey
    int style = 1;   // PLplot line style, 1 solid
};

// An area filled between two curves over the same abscissae, under the curves.
struct Shade {
    std::vector<double> x, low, high;
};

struct Chart {
    std::string title;
    std::string subtitle;
    std::string xLabel, yLabel;
    std::vector<Curve> curves;
    double yFloor = -1e300;  // levels below this are drawn at it
    std::vector<Shade> shades = {};
};

// The curves over each other in one frame, with a legend in a corner that no curve
// enters, else below the frame: the SVG text of the file `name`, which diagnostics name
// when PLplot fails (support::FigureError). Points that are not finite are left out.
std::string drawChart(const Chart& chart, const std::string& name);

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

}  // namespace biflect::tools::diffraction
