// A figure of curves over one frame, the figures of the programs that plot quantities
// against one another, drawn with PLplot's svg device.
#pragma once

#include <string>
#include <vector>

namespace biflect::support {

struct Curve {
    std::string label;
    std::vector<double> x, y;
    int colour = 1;      // 1 black, 2 blue, 3 red, 4 green, 5 orange, 6 grey, 7 purple
    int style = 1;       // PLplot line style, 1 solid
    bool points = true;  // a short curve shows each point as a circle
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
    // curves on a second scale, labelled on the frame's right side
    std::string rightLabel = {};
    std::vector<Curve> rightCurves = {};
    std::vector<Shade> shades = {};  // translucent red, on the left scale
};

// The curves over each other in one frame, with a legend in a corner that no curve
// enters, else below the frame: the SVG text of the file `name`, which diagnostics name
// when PLplot fails (FigureError). Points that are not finite are left out.
std::string drawChart(const Chart& chart, const std::string& name);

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

}  // namespace biflect::support
