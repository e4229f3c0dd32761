/*
 * Decides where boxes, given in fractions of the plot area, can sit without covering drawn lines.
 * meetsLines walks each polyline: it tests every finite point with inside, and every segment
 * between two finite neighbours with the clipping test meets. placeLegend tries four corner boxes
 * against the lines, and placeLabel filters its candidates by the unit area and by spacing from
 * boxes already taken.
 */
#include "support/legend.h"

#include <algorithm>
#include <cmath>

namespace biflect::support {
namespace {

using Box = AreaBox;

bool inside(const Box& box, AreaPoint p) {
    return p.x >= box.left && p.x <= box.right && p.y >= box.bottom && p.y <= box.top;
}

// Liang and Barsky's clipping: the part of the segment a + t (b - a), 0 <= t <= 1, that
// lies within each of the box's four half planes; the segment meets the box when a part
// is left.
bool meets(const Box& box, AreaPoint a, AreaPoint b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {a.x - box.left, box.right - a.x, a.y - box.bottom, box.top - a.y};
    double low = 0, high = 1;
    for (int i = 0; i < 4; ++i) {
        // A zero p means the segment runs parallel to this side, so it lies wholly inside or
        // wholly outside that half plane.
        if (p[i] == 0) {
            if (q[i] < 0) return false;  // parallel to this side and beyond it
            continue;
        }
        const double t = q[i] / p[i];
        // A negative p marks where the segment enters the half plane and raises low; a positive p
        // marks where it leaves and lowers high. For a = (-1, 0.5), b = (2, 0.5) and the unit box,
        // low becomes 1/3 and high 2/3, so the segment meets the box.
        if (p[i] < 0)
            low = std::max(low, t);
        else
            high = std::min(high, t);
        if (low > high) return false;
    }
    return true;
}

bool finite(AreaPoint p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Whether two boxes come closer than the gaps.
bool near(const Box& a, const Box& b, double gapX, double gapY) {
    return a.left < b.right + gapX && b.left < a.right + gapX && a.bottom < b.top + gapY &&
           b.bottom < a.top + gapY;
}

}  // namespace

bool meetsLines(const AreaBox& box, const AreaLines& lines) {
    for (const std::vector<AreaPoint>& line : lines) {
        for (std::size_t i = 0; i < line.size(); ++i) {
            // The segment test below needs both ends finite, so the segments touching a skipped
            // point are skipped too.
            if (!finite(line[i])) continue;
            if (inside(box, line[i])) return true;
            if (i + 1 < line.size() && finite(line[i + 1]) && meets(box, line[i], line[i + 1]))
                return true;
        }
    }
    return false;
}

std::optional<std::size_t> placeLabel(const std::vector<AreaBox>& candidates,
                                      const AreaLines& lines, const std::vector<AreaBox>& taken,
                                      double gapX, double gapY) {
    std::optional<std::size_t> fallback;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const AreaBox& box = candidates[i];
        if (!(box.left >= 0 && box.right <= 1 && box.bottom >= 0 && box.top <= 1)) continue;
        bool clear = true;
        // near compares strictly, so a box exactly gapX or gapY away from a taken box still counts
        // as clear.
        for (const AreaBox& other : taken) clear = clear && !near(box, other, gapX, gapY);
        if (!clear) continue;
        if (!meetsLines(box, lines)) return i;
        if (!fallback) fallback = i;
    }
    return fallback;
}

LegendPlace placeLegend(const AreaLines& lines, double width, double height) {
    // The negated test sends a NaN width or height to Outside as well.
    if (!(width <= 1 && height <= 1)) return LegendPlace::Outside;
    for (LegendPlace place : {LegendPlace::TopRight, LegendPlace::TopLeft, LegendPlace::BottomRight,
                              LegendPlace::BottomLeft}) {
        const bool right = place == LegendPlace::TopRight || place == LegendPlace::BottomRight;
        const bool top = place == LegendPlace::TopRight || place == LegendPlace::TopLeft;
        // Fields go left, right, bottom, top: TopRight with width 0.3 and height 0.2 spans 0.7 to
        // 1 across and 0.8 to 1 up.
        const Box box{right ? 1 - width : 0, right ? 1 : width, top ? 1 - height : 0,
                      top ? 1 : height};
        if (!meetsLines(box, lines)) return place;
    }
    return LegendPlace::Outside;
}

}  // namespace biflect::support
