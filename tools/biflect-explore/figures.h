// The maps of the design plane, drawn with PLplot's svg device.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "design/search.h"

namespace biflect::tools::explore {
using namespace biflect::design;

enum class Quantity { TotalLoss, SubDiameter, SubtendedAngle, GoDirectivity, PoDirectivity };

// The best designs a map marks: a circle, a cross and, with a frequency, a diamond.
struct MapMarks {
    std::optional<DesignPoint> gridBest, refinedBest, poRefinedBest;
    double poRefinedDirectivity = 0;     // dBi, by physical optics
    std::vector<std::string> edgeNotes;  // "GO refined best at the lower edge of ..."
};

// Why the plane cannot be drawn, or empty: a range whose ends are not finite numbers, or
// whose values lie too close together, for their size, for the page to tell them apart
// ("subreflector centres near 1e+30 are too large for a step of 1 to show in a map").
std::string mapRefusal(const Problem& problem);

// One quantity over the plane: filled levels with contour lines, the unrealizable region
// hatched (and greyed where the quantity means nothing there), the boundaries of the
// largest subreflector diameter and of the smallest in wavelengths, the best designs
// marked and those on an edge of a range said. PoDirectivity takes its values from
// `values`, one per point of `grid`. Returns the SVG text of the file `name`, which
// diagnostics name when PLplot fails or the plane cannot be drawn (support::FigureError).
std::string drawMap(const Problem& problem, const std::vector<DesignPoint>& grid, Quantity quantity,
                    const MapMarks& marks, const std::string& name,
                    const std::vector<double>* values = nullptr);

}  // namespace biflect::tools::explore
