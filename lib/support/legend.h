// Where a figure's legend goes so that it covers nothing drawn.
#pragma once

#include <vector>

namespace biflect::support {

// A point of a figure in fractions of its plot area: (0, 0) the lower left corner of the
// frame, (1, 1) the upper right.
struct AreaPoint {
    double x = 0;
    double y = 0;
};

enum class LegendPlace { TopRight, TopLeft, BottomRight, BottomLeft, Outside };

// The first corner, in the order of LegendPlace, where a box of `width` by `height`
// (fractions of the plot area, its gap to the frame and the size of the markers included)
// meets none of `lines`: neither a point nor a segment between consecutive points. A line
// of one point is a marker. Outside when every corner meets something, and when the box
// is wider or taller than the area. Points that are not numbers are skipped, and so are
// the segments to them.
LegendPlace placeLegend(const std::vector<std::vector<AreaPoint>>& lines, double width,
                        double height);

}  // namespace biflect::support
