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
// when PLplot fails (support::FigureError).
std::string drawChart(const Chart& chart, const std::string& name);

}  // namespace biflect::tools::diffraction
