#include "biflect-plot/table_analysis.h"

#include <algorithm>
#include <cmath>

#include "pattern/far_field.h"

namespace biflect::tools::plot {

std::vector<std::vector<XY>> curvePieces(const Table& table, std::size_t xColumn,
                                         std::size_t yColumn) {
    std::vector<std::vector<XY>> pieces;
    bool inGap = true;
    for (const std::vector<Cell>& row : table.rows) {
        if (xColumn >= row.size() || yColumn >= row.size() || !row[xColumn].value ||
            !row[yColumn].value) {
            inGap = true;
            continue;
        }
        if (inGap) pieces.emplace_back();
        inGap = false;
        pieces.back().push_back({*row[xColumn].value, *row[yColumn].value});
    }
    return pieces;
}

std::optional<std::size_t> bestTotalRow(const Table& lossSweep) {
    constexpr std::size_t totalColumn = 3;
    std::optional<std::size_t> best;
    for (std::size_t r = 0; r < lossSweep.rows.size(); ++r) {
        const std::vector<Cell>& row = lossSweep.rows[r];
        if (totalColumn >= row.size() || !row[totalColumn].value) continue;
        if (!best || *row[totalColumn].value > *lossSweep.rows[*best][totalColumn].value) best = r;
    }
    return best;
}

bool atSweepEnd(const Table& table, std::size_t row, std::size_t column) {
    std::optional<std::size_t> first, last;
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const std::vector<Cell>& cells = table.rows[r];
        if (column >= cells.size() || !cells[column].value) continue;
        if (!first) first = r;
        last = r;
    }
    return first && (row == *first || row == *last);
}

PatternFeatures patternFeatures(const Table& pattern) {
    std::vector<XY> points;  // (|angle|, level), by increasing |angle|
    for (const std::vector<Cell>& row : pattern.rows) {
        if (row.size() < 2 || !row[0].value || !row[1].value) continue;
        points.push_back({std::fabs(*row[0].value), *row[1].value});
    }
    std::stable_sort(points.begin(), points.end(),
                     [](const XY& a, const XY& b) { return a.x < b.x; });
    points.erase(std::unique(points.begin(), points.end(),
                             [](const XY& a, const XY& b) { return a.x == b.x; }),
                 points.end());

    PatternFeatures features;
    if (points.empty() || points.front().x != 0) return features;
    features.axisLevel = points.front().y;
    const double halfPower = points.front().y + halfPowerLevel;

    std::size_t i = 1;
    while (i < points.size() && points[i].y > halfPower) ++i;
    if (i == points.size()) return features;
    const XY& a = points[i - 1];
    const XY& b = points[i];
    double t = (a.y - halfPower) / (a.y - b.y);
    features.halfPowerBeamwidth = 2 * std::sqrt(a.x * a.x + t * (b.x * b.x - a.x * a.x));
    if (b.x - a.x > *features.halfPowerBeamwidth / 2) {
        features.coarseStep = b.x - a.x;
        return features;
    }

    // down to the first null, then up to the first sidelobe's peak
    while (i + 1 < points.size() && points[i + 1].y <= points[i].y) ++i;
    while (i + 1 < points.size() && points[i + 1].y > points[i].y) ++i;
    if (i + 1 < points.size() && points[i].y > points[i - 1].y) features.firstSidelobe = points[i];
    return features;
}

}  // namespace biflect::tools::plot
