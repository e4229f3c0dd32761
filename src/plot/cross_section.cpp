/*
 * Turns a subreflector profile and a main reflector profile into a CrossSection for drawing. Each
 * reflector becomes one polyline from rim to rim, built from its upper half and that half's
 * mirror, and up to crossSectionRays rows become ray polylines. subreflectorSides supplies the
 * per-row signs that buildCrossSection takes, and profileMismatch tells whether two profiles form
 * one design.
 */
#include "plot/cross_section.h"

#include <algorithm>
#include <cmath>

namespace biflect::plot {
namespace {

bool finite(const ProfilePoint& p) {
    return p.radial && p.axial;
}

// The upper half from the vertex out, mirrored below the axis: one line from rim to rim,
// through a vertex on the axis once.
std::vector<XY> bothHalves(const std::vector<XY>& upper) {
    // The upper half {(0,0),(1,2),(3,4)} becomes (3,-4),(1,-2),(0,0),(1,2),(3,4). The mirrored
    // copy leaves out only the first upper point, and only when that point lies on the axis.
    std::vector<XY> line;
    for (auto p = upper.rbegin(); p != upper.rend(); ++p) {
        if (p->y != 0 || p + 1 != upper.rend()) line.push_back({p->x, -p->y});
    }
    line.insert(line.end(), upper.begin(), upper.end());
    return line;
}

}  // namespace

CrossSection buildCrossSection(const Profile& sub, const Profile& main, double feedAxial,
                               const std::vector<int>& subSides) {
    CrossSection section;
    section.feed = {feedAxial, 0};
    const std::size_t rows = std::min(sub.points.size(), main.points.size());

    std::vector<XY> mainUpper, subUpper;
    // Starting from the feed keeps the rays' start plane beyond the feed as well as beyond both
    // reflectors.
    double farthest = feedAxial;
    double subRim = 0;
    for (std::size_t j = 0; j < rows; ++j) {
        const ProfilePoint& m = main.points[j];
        const ProfilePoint& s = sub.points[j];
        if (finite(m)) {
            mainUpper.push_back({*m.axial, std::fabs(*m.radial)});
            farthest = std::max(farthest, *m.axial);
        }
        if (finite(s)) {
            subUpper.push_back({*s.axial, std::fabs(*s.radial)});
            farthest = std::max(farthest, *s.axial);
            // The largest subreflector radius, used below as the edge of its shadow on the
            // aperture.
            subRim = std::max(subRim, std::fabs(*s.radial));
        }
    }
    section.mainReflector = bothHalves(mainUpper);
    section.subreflector = bothHalves(subUpper);

    // rows that make a whole ray, outside the subreflector's shadow when there are enough
    std::vector<std::size_t> whole, unshadowed;
    // Candidates are taken from row 1 on. With fewer than two unshadowed rows, every whole row
    // becomes a candidate; with none, the section has no rays.
    for (std::size_t j = 1; j < rows; ++j) {
        if (!finite(main.points[j]) || !finite(sub.points[j])) continue;
        whole.push_back(j);
        if (std::fabs(*main.points[j].radial) >= subRim) unshadowed.push_back(j);
    }
    const std::vector<std::size_t>& candidates = unshadowed.size() >= 2 ? unshadowed : whole;
    if (candidates.empty()) return section;

    double minAxial = feedAxial;
    for (const XY& p : section.mainReflector) minAxial = std::min(minAxial, p.x);
    // The margin is 0.15 of the axial extent, and never less than 0.15. With farthest at 30 and
    // the lowest main reflector point at 0, the start plane is 34.5.
    const double start = farthest + 0.15 * std::max(farthest - minAxial, 1.0);

    const std::size_t count = std::min<std::size_t>(crossSectionRays, candidates.size());
    for (std::size_t k = 0; k < count; ++k) {
        // evenly from the first candidate to the last, rounded to the nearest
        std::size_t pick = count == 1
                               ? candidates.size() - 1
                               : (k * (candidates.size() - 1) + (count - 1) / 2) / (count - 1);
        // Eleven candidates and five rays pick the indices 0, 3, 5, 8 and 10, so the last
        // candidate is always taken; a single ray takes only the last.
        std::size_t j = candidates[pick];
        const ProfilePoint& m = main.points[j];
        const ProfilePoint& s = sub.points[j];
        int side = j < subSides.size() && subSides[j] < 0 ? -1 : 1;
        double r = std::fabs(*m.radial);
        // The first two points share the radius r, so the incoming leg runs parallel to the axis.
        section.rays.push_back(
            {{start, r}, {*m.axial, r}, {*s.axial, side * std::fabs(*s.radial)}, section.feed});
    }
    return section;
}

std::vector<int> subreflectorSides(const Report& report, const FeedLocation& location,
                                   std::size_t points) {
    constexpr std::size_t subrefRadiusColumn = 3;
    // feedTable counts from 1. A table out of range, or one whose row count differs from the
    // profile's, gives an empty list, which buildCrossSection reads as +1 for every row.
    if (location.feedTable < 1 || location.feedTable > static_cast<int>(report.tables.size()))
        return {};
    const Table& table = report.tables[static_cast<std::size_t>(location.feedTable - 1)];
    if (table.rows.size() != points) return {};
    std::vector<int> sides;
    for (const std::vector<Cell>& row : table.rows) {
        const Cell& cell = row[subrefRadiusColumn];
        sides.push_back(cell.value && cell.text.front() == '-' ? -1 : 1);
    }
    return sides;
}

// The checks run in order, and the text of the first one that fails is returned.
std::string profileMismatch(const Profile& sub, const Profile& main) {
    if (!sub.subreflector) return "the first profile file is not a subreflector profile";
    if (main.subreflector) return "the second profile file is not a main reflector profile";
    if (sub.points.size() != main.points.size())
        return "the profile files have " + std::to_string(sub.points.size()) + " and " +
               std::to_string(main.points.size()) + " points: not one design";
    // the description lines differ only in their label, "Gen. Subr Dia:" or "Gen. Main Dia:"
    constexpr std::size_t label = 14;
    if (sub.description.substr(label) != main.description.substr(label))
        return "the profile files describe different designs";
    return {};
}

}  // namespace biflect::plot
