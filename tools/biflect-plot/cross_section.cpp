/*
 * Turns a subreflector and a main reflector profile, read row by row in step, into the lines of a
 * cross-section drawing. Each profile's upper half is mirrored into one rim-to-rim line. The main
 * surface is drawn from its header equation when mainReflectorShape finds all four values, and
 * otherwise by chord-length natural cubic splines, which the subreflector always gets. A handful
 * of rows become rays traced from beyond the drawing to the main reflector, the subreflector and
 * the feed. subreflectorSides restores the subreflector radius signs from the report's feed table,
 * and profileMismatch tells whether two profiles belong to one design.
 */
#include "biflect-plot/cross_section.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "numeric/angles.h"

namespace biflect::tools::plot {
namespace {

// True when both coordinates of the row are present; a row missing either is left out of the
// surfaces and can never be a ray.
bool finite(const ProfilePoint& p) {
    return p.radial && p.axial;
}

// The upper half from the vertex out, mirrored below the axis: one line from rim to rim,
// through a vertex on the axis once.
std::vector<XY> bothHalves(const std::vector<XY>& upper) {
    std::vector<XY> line;
    for (auto p = upper.rbegin(); p != upper.rend(); ++p) {
        // Skipping the first upper point when it lies on the axis keeps the vertex once. For
        // example, {(0,0),(1,2)} gives (1,-2),(0,0),(1,2). An empty upper half gives an empty
        // line.
        if (p->y != 0 || p + 1 != upper.rend()) line.push_back({p->x, -p->y});
    }
    line.insert(line.end(), upper.begin(), upper.end());
    return line;
}

std::optional<double> numberAfter(const Reflector& reflector, const std::string& label) {
    for (const LabelledValue& value : reflector.values) {
        // Only the first value with this label is read; if it does not parse, the result is empty
        // even when a later duplicate would parse.
        if (value.first != label) continue;
        const char* text = value.second.c_str();
        char* end = nullptr;
        errno = 0;
        const double number = std::strtod(text, &end);
        // The whole text must be one finite number: trailing characters, an empty text and an
        // out-of-range value (ERANGE) are all refused.
        if (end == text || *end != '\0' || errno != 0 || !std::isfinite(number))
            return std::nullopt;
        return number;
    }
    return std::nullopt;
}

// Second derivatives of the natural cubic spline through (t, v): zero at both ends.
// A double-precision twin of SPLINP/SPEVP (lib/numeric): the figure is drawn from the
// files' printed digits and written to a hundredth of a pixel, where the float spline
// would move points; cross_section_test holds the two together.
std::vector<double> naturalSecondDerivatives(const std::vector<double>& t,
                                             const std::vector<double>& v) {
    const std::size_t n = t.size();
    // With two or fewer points every second derivative is zero, so splineAt reduces to straight
    // lines between the points.
    if (n < 3) return std::vector<double>(n, 0);
    std::vector<double> m(n, 0), diagonal(n, 1), rhs(n, 0), upper(n, 0);
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const double h0 = t[i] - t[i - 1], h1 = t[i + 1] - t[i];
        diagonal[i] = 2 * (h0 + h1);
        upper[i] = h1;
        rhs[i] = 6 * ((v[i + 1] - v[i]) / h1 - (v[i] - v[i - 1]) / h0);
        // eliminate the entry below the diagonal, h0, with the row above
        const double factor = i == 1 ? 0 : h0 / diagonal[i - 1];
        diagonal[i] -= factor * upper[i - 1];
        rhs[i] -= factor * rhs[i - 1];
    }
    // Back substitution from n-2 down to 1; m[0] and m[n-1] stay 0, the natural ends. The unsigned
    // index stops once it is decremented to 0.
    for (std::size_t i = n - 1; --i >= 1;) m[i] = (rhs[i] - upper[i] * m[i + 1]) / diagonal[i];
    return m;
}

double splineAt(const std::vector<double>& t, const std::vector<double>& v,
                const std::vector<double>& m, std::size_t i, double at) {
    const double h = t[i + 1] - t[i];
    // a and b are the weights of the interval's two ends: at t[i], a = 1 and b = 0, so the value
    // is exactly v[i].
    const double a = (t[i + 1] - at) / h, b = (at - t[i]) / h;
    return a * v[i] + b * v[i + 1] +
           ((a * a * a - a) * m[i] + (b * b * b - b) * m[i + 1]) * h * h / 6;
}

}  // namespace

std::optional<MainReflectorShape> mainReflectorShape(const Reflector& reflector) {
    auto diameter = numberAfter(reflector, "Reflector diameter");
    auto thetaMax = numberAfter(reflector, "Maximum angle from axis");
    auto k = numberAfter(reflector, "k shape factor");
    auto originToVertex = numberAfter(reflector, "Origin to Vertex");
    // All four values must parse, including the diameter, which the curve itself does not use.
    if (!diameter || !thetaMax || !k || !originToVertex) return std::nullopt;
    return MainReflectorShape{*diameter, *thetaMax, *k, *originToVertex};
}

std::vector<XY> mainReflectorCurve(const MainReflectorShape& shape, int perHalf) {
    // in double, the twin of profileDistance (lib/geometry) for the same reason as the
    // spline above; cross_section_test holds the two together
    constexpr double radiansPerDegree = piDouble / 180;
    std::vector<XY> upper;
    for (int i = 0; i <= perHalf; ++i) {
        const double theta = shape.thetaMax * radiansPerDegree * i / perHalf;
        const double factor =
            shape.k == 0 ? 1 : std::pow(std::cos(shape.k * theta / 2), -2 / shape.k);
        const double r = shape.originToVertex * factor;
        // The first angle where r overflows, such as cos reaching zero, ends the half there, so
        // the curve may stop short of thetaMax.
        if (!std::isfinite(r)) break;
        // At theta = 0 this is (0, 0), the vertex on the axis, which bothHalves then keeps once.
        upper.push_back({shape.originToVertex - r * std::cos(theta), r * std::sin(theta)});
    }
    return bothHalves(upper);
}

std::vector<XY> smoothThrough(const std::vector<XY>& points, int perInterval) {
    std::vector<XY> distinct;
    for (const XY& p : points) {
        // Only consecutive repeats are dropped, which keeps every chord step, and with it every
        // spline interval h, above zero.
        if (distinct.empty() || p.x != distinct.back().x || p.y != distinct.back().y)
            distinct.push_back(p);
    }
    if (distinct.size() < 3 || perInterval < 1) return distinct;
    std::vector<double> t{0}, xs{distinct[0].x}, ys{distinct[0].y};
    for (std::size_t i = 1; i < distinct.size(); ++i) {
        t.push_back(t.back() + std::hypot(distinct[i].x - distinct[i - 1].x,
                                          distinct[i].y - distinct[i - 1].y));
        xs.push_back(distinct[i].x);
        ys.push_back(distinct[i].y);
    }
    const std::vector<double> mx = naturalSecondDerivatives(t, xs);
    const std::vector<double> my = naturalSecondDerivatives(t, ys);
    std::vector<XY> line;
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
        for (int s = 0; s < perInterval; ++s) {
            // Each interval is sampled from its left end, and the last point is appended exactly
            // afterwards. Three distinct points with perInterval 16 give 2*16 + 1 = 33 points.
            const double at = t[i] + (t[i + 1] - t[i]) * s / perInterval;
            line.push_back({splineAt(t, xs, mx, i, at), splineAt(t, ys, my, i, at)});
        }
    }
    line.push_back(distinct.back());
    return line;
}

CrossSection buildCrossSection(const Profile& sub, const Profile& main, double feedAxial,
                               const std::vector<int>& subSides,
                               const std::optional<MainReflectorShape>& shape) {
    CrossSection section;
    section.feed = {feedAxial, 0};
    // Rows are paired by index; any extra rows of the longer profile are ignored.
    const std::size_t rows = std::min(sub.points.size(), main.points.size());

    std::vector<XY> mainUpper, subUpper;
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
            subRim = std::max(subRim, std::fabs(*s.radial));
        }
    }
    section.mainReflector = bothHalves(mainUpper);
    section.subreflector = bothHalves(subUpper);
    constexpr int curvePointsPerHalf = 200, curveSegmentsPerInterval = 16;
    if (shape) {
        section.mainCurve = mainReflectorCurve(*shape, curvePointsPerHalf);
        // The focus sits on the axis at axial rho0, the origin from which the equation measures r.
        section.focus = XY{shape->originToVertex, 0};
    } else {
        section.mainCurve = smoothThrough(section.mainReflector, curveSegmentsPerInterval);
    }
    section.subCurve = smoothThrough(section.subreflector, curveSegmentsPerInterval);

    // rows that make a whole ray, outside the subreflector's shadow when there are enough
    std::vector<std::size_t> whole, unshadowed;
    // Row 0 is never taken as a ray.
    for (std::size_t j = 1; j < rows; ++j) {
        if (!finite(main.points[j]) || !finite(sub.points[j])) continue;
        whole.push_back(j);
        if (std::fabs(*main.points[j].radial) >= subRim) unshadowed.push_back(j);
    }
    // Rays clear of the shadow are preferred only when at least two rows qualify; otherwise every
    // whole row is a candidate.
    const std::vector<std::size_t>& candidates = unshadowed.size() >= 2 ? unshadowed : whole;
    if (candidates.empty()) return section;

    double minAxial = feedAxial;
    for (const XY& p : section.mainReflector) minAxial = std::min(minAxial, p.x);
    // Rays start 15% of the drawing's depth beyond its farthest point, with the depth taken as at
    // least 1. For farthest 10 and minAxial 0, start is 11.5.
    const double start = farthest + 0.15 * std::max(farthest - minAxial, 1.0);

    const std::size_t count = std::min<std::size_t>(crossSectionRays, candidates.size());
    for (std::size_t k = 0; k < count; ++k) {
        // evenly from the first candidate to the last, rounded to the nearest
        std::size_t pick = count == 1
                               ? candidates.size() - 1
                               : (k * (candidates.size() - 1) + (count - 1) / 2) / (count - 1);
        // With 11 candidates and 5 rays, the picks are 0, 3, 5, 8 and 10, so the first and last
        // candidates are always drawn. A single ray takes the last candidate.
        std::size_t j = candidates[pick];
        const ProfilePoint& m = main.points[j];
        const ProfilePoint& s = sub.points[j];
        // Rows beyond subSides, for example when it is empty, are drawn on the positive side.
        int side = j < subSides.size() && subSides[j] < 0 ? -1 : 1;
        double r = std::fabs(*m.radial);
        section.rays.push_back(
            {{start, r}, {*m.axial, r}, {*s.axial, side * std::fabs(*s.radial)}, section.feed});
    }
    return section;
}

std::vector<int> subreflectorSides(const Report& report, const FeedLocation& location,
                                   std::size_t points) {
    constexpr std::size_t subrefRadiusColumn = 3;
    // feedTable counts tables from 1; 0 or a number past the last table gives no signs.
    if (location.feedTable < 1 || location.feedTable > static_cast<int>(report.tables.size()))
        return {};
    const Table& table = report.tables[static_cast<std::size_t>(location.feedTable - 1)];
    if (table.rows.size() != points) return {};
    std::vector<int> sides;
    for (const std::vector<Cell>& row : table.rows) {
        const Cell& cell = row[subrefRadiusColumn];
        // A row whose cell holds no number counts as positive.
        sides.push_back(cell.value && cell.text.front() == '-' ? -1 : 1);
    }
    return sides;
}

std::string profileMismatch(const Profile& sub, const Profile& main) {
    if (!sub.subreflector) return "the first profile file is not a subreflector profile";
    if (main.subreflector) return "the second profile file is not a main reflector profile";
    if (sub.points.size() != main.points.size())
        return "the profile files have " + std::to_string(sub.points.size()) + " and " +
               std::to_string(main.points.size()) + " points: not one design";
    // the description lines differ only in their label, "Gen. Subr Dia:" or "Gen. Main Dia:"
    constexpr std::size_t label = 14;
    // The first 14 characters of each description, the label, are skipped before comparing.
    if (sub.description.substr(label) != main.description.substr(label))
        return "the profile files describe different designs";
    return {};
}

}  // namespace biflect::tools::plot
