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

struct Chart {
    std::string title;
    std::string subtitle;
    std::string xLabel, yLabel;
    std::vector<Curve> curves;
    double yFloor = -1e300;  // levels below this are drawn at it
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

// The diffraction loss (dB) against frequency (GHz).
Chart diffractionLossChart(const std::vector<double>& frequency, const std::vector<double>& loss);

// The change of the PO directivity (dB) against the feed's displacement (wavelengths), with
// the levels of 0.1 and 0.5 dB.
Chart defocusChart(const std::vector<double>& wavelengths, const std::vector<double>& change,
                   double frequency);

// A waterfall of levels: from `start` (dBi), each step a factor in dB, down to the end;
// one bar a row, the name on the left, the dB on the right.
struct WaterfallStep {
    std::string label;
    double db = 0;
};

struct Waterfall {
    std::string title;
    std::string subtitle;
    std::string startLabel, endLabel;
    double start = 0;
    std::vector<WaterfallStep> steps;
};

// The SVG text of the waterfall, as drawChart draws a chart.
std::string drawWaterfall(const Waterfall& waterfall, const std::string& name);

}  // namespace biflect::tools::diffraction
