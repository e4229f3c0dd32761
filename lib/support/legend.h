// Where a figure's legend and labels go so that they cover nothing drawn.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace biflect::support {

// A point of a figure in fractions of its plot area: (0, 0) the lower left corner of the
// frame, (1, 1) the upper right.
struct AreaPoint {
    double x = 0;
    double y = 0;
};

using AreaLines = std::vector<std::vector<AreaPoint>>;

// A box in fractions of the plot area.
struct AreaBox {
    double left = 0, right = 0, bottom = 0, top = 0;
};

// Whether one of `lines` enters the box: a point inside it or on its edge, or a segment
// between consecutive points across it. A line of one point is a marker. Points that are
// not numbers are skipped, and so are the segments to them.
bool meetsLines(const AreaBox& box, const AreaLines& lines);

enum class LegendPlace { TopRight, TopLeft, BottomRight, BottomLeft, Outside };

// The first corner, in the order of LegendPlace, where a box of `width` by `height`
// (fractions of the plot area, its gap to the frame and the size of the markers included)
// meets none of `lines`: neither a point nor a segment between consecutive points. A line
// of one point is a marker. Outside when every corner meets something, and when the box
// is wider or taller than the area. Points that are not numbers are skipped, and so are
// the segments to them.
LegendPlace placeLegend(const AreaLines& lines, double width, double height);

// Where a label goes among `candidates`, in order of preference: the first that lies
// within the area, keeps `gapX` and `gapY` clear of every box `taken`, and meets none of
// `lines`; failing that, the first that only lies within the area and keeps clear of
// `taken`. No value when none does.
std::optional<std::size_t> placeLabel(const std::vector<AreaBox>& candidates,
                                      const AreaLines& lines, const std::vector<AreaBox>& taken,
                                      double gapX, double gapY);

}  // namespace biflect::support
