#include "biflect-explore/figures.h"

#include <plplot/plstream.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <tuple>

#include "design/search_text.h"
#include "numeric/angles.h"
#include "support/format.h"
#include "support/svg_device.h"

namespace biflect::tools::explore {
using namespace biflect::support;
using namespace biflect::design;
namespace {

// Colour map 0, set in Map: index 0 is the background.
constexpr PLINT black = 1, white = 2, grey = 3, darkGrey = 4, red = 5, magenta = 6, orange = 7;
constexpr PLINT pageWidth = 1000, pageHeight = 800;
// Marks, drawn as lines (mark): the bests, and the points of a grid too thin to map.
constexpr PLINT circle = 4, cross = 5, diamond = 6, dot = 7, smallCross = 8;
constexpr PLINT hatch = 3;  // fill pattern: lines at 45 degrees
constexpr std::string_view degreeSign = "\u00b0";
// The total-loss map shows this many dB below the best; anything lower takes the lowest
// colour, so that the region around the optimum is not one shade.
constexpr double lossDepth = 6;
constexpr int fillPasses = 2;
// The plot area's sides, in fractions of the page: room for the y-axis title on the left
// and the colour bar on the right. Its top and bottom leave the room the titles above and
// the legend below take (mapLayout).
constexpr PLFLT plotLeft = 0.11, plotRight = 0.78;
// In mm: the blank kept at the page's edges and between blocks of text, the room below
// the frame that the x-axis numbers and title take, the length of a legend's sample.
constexpr double pageMargin = 3, blockGap = 2, belowFrame = 23, sampleLength = 12;
// Text sizes, as scales of PLplot's default character height: titles, legend, numbers.
constexpr PLFLT headingScale = 1.15, subtitleScale = 0.85, legendScale = 0.8;

std::string lengthLabel(const std::string& quantity, const Problem& problem) {
    return quantity + " (" + lengthUnitName(problem) + ")";
}

// A step of 1, 2 or 5 times a power of ten that cuts the span into about `parts`.
double niceStep(double span, int parts) {
    const double raw = span / parts;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0}) {
        if (m * power >= raw) return m * power;
    }
    return 10 * power;
}

// Values on the grid in increasing coordinates, x (sub-centre) first: values[i][j].
struct Field {
    int nx = 0, ny = 0;
    std::vector<PLFLT> storage;
    std::vector<const PLFLT*> rows;

    Field(int x, int y) : nx(x), ny(y), storage(std::size_t(x) * std::size_t(y)) {}
    PLFLT* operator[](int i) { return storage.data() + std::size_t(i) * std::size_t(ny); }
    // The rows as PLplot takes them.
    const PLFLT* const* data() {
        rows.resize(std::size_t(nx));
        for (int i = 0; i < nx; ++i) rows[i] = (*this)[i];
        return rows.data();
    }
};

// The grid index of the point at increasing-coordinate indices (i, j).
std::size_t gridIndex(const Problem& problem, int i, int j) {
    const Axis& x = problem.subCentre;
    const Axis& y = problem.feedPosition;
    const int gi = x.step > 0 ? i : x.count - 1 - i;
    const int gj = y.step > 0 ? j : y.count - 1 - j;
    return std::size_t(gi) * std::size_t(y.count) + std::size_t(gj);
}

double valueOf(const DesignPoint& point, Quantity quantity, double given) {
    switch (quantity) {
        case Quantity::GoDirectivity:
            return point.realizable() ? point.fullDiscDirectivity
                                      : std::numeric_limits<double>::quiet_NaN();
        case Quantity::PoDirectivity:
            return given;
        case Quantity::TotalLoss:
            return point.realizable() ? point.totalLoss : std::numeric_limits<double>::quiet_NaN();
        case Quantity::SubDiameter:
            return point.subDiameter;
        case Quantity::SubtendedAngle:
            return point.subtendedAngle;
    }
    return 0;
}

// Missing values take the mean of their present neighbours, a few steps deep, so that
// the filled levels reach the edge of the hatched region drawn over them.
void fillMissing(Field& f) {
    const int di[] = {1, -1, 0, 0}, dj[] = {0, 0, 1, -1};
    for (int pass = 0; pass < fillPasses; ++pass) {
        std::vector<PLFLT> next = f.storage;
        for (int i = 0; i < f.nx; ++i) {
            for (int j = 0; j < f.ny; ++j) {
                if (std::isfinite(f[i][j])) continue;
                double sum = 0;
                int n = 0;
                for (int d = 0; d < 4; ++d) {
                    const int a = i + di[d], b = j + dj[d];
                    if (a < 0 || b < 0 || a >= f.nx || b >= f.ny || !std::isfinite(f[a][b]))
                        continue;
                    sum += f[a][b];
                    ++n;
                }
                if (n > 0) next[std::size_t(i) * std::size_t(f.ny) + std::size_t(j)] = sum / n;
            }
        }
        f.storage = std::move(next);
    }
}

// Maps grid indices onto the plane: the grid is uniform in both coordinates.
struct Plane {
    double x0, dx, y0, dy;
};

void toPlane(PLFLT x, PLFLT y, PLFLT* tx, PLFLT* ty, PLPointer data) {
    const Plane* plane = static_cast<const Plane*>(data);
    *tx = plane->x0 + x * plane->dx;
    *ty = plane->y0 + y * plane->dy;
}

struct Style {
    std::string title;
    std::string barLabel;
    const char* format;  // of the colour bar's numbers
};

Style styleOf(const Problem& problem, Quantity quantity) {
    switch (quantity) {
        case Quantity::TotalLoss:
            return {"Total loss (spillover + taper) of each design", "Total loss (dB)", "%.1f"};
        case Quantity::SubDiameter:
            return {"Subreflector diameter of each design",
                    lengthLabel("Subreflector diameter", problem), "%g"};
        case Quantity::SubtendedAngle:
            return {"Feed subtended angle of each design",
                    "Feed subtended angle (" + std::string(degreeSign) + ")", "%g"};
        case Quantity::GoDirectivity:
            return {"Directivity of each design by geometric optics (blocked area charged once)",
                    "Directivity (dBi)", "%.1f"};
        case Quantity::PoDirectivity:
            return {"Directivity by physical optics on the subreflector, " +
                        std::to_string(problem.subCentre.count) + " x " +
                        std::to_string(problem.feedPosition.count) + " designs",
                    "Directivity (dBi)", "%.1f"};
    }
    return {};
}

std::string pointText(const DesignPoint& point) {
    return "(" + freeForm(point.subCentre) + ", " + freeForm(point.feedPosition) + ")";
}

class Map {
  public:
    explicit Map(const std::string& name) : figure_(name) {
        const PLINT r[] = {255, 0, 255, 200, 90, 220, 200, 240};
        const PLINT g[] = {255, 0, 255, 200, 90, 20, 0, 130};
        const PLINT b[] = {255, 0, 255, 200, 90, 20, 200, 0};
        pls_.scmap0(r, g, b, 8);
        // a viridis-like ramp: dark blue for the low values, yellow for the high
        const PLFLT at[] = {0, 0.25, 0.5, 0.75, 1};
        const PLFLT cr[] = {0.267, 0.231, 0.128, 0.369, 0.993};
        const PLFLT cg[] = {0.005, 0.322, 0.567, 0.789, 0.906};
        const PLFLT cb[] = {0.329, 0.546, 0.551, 0.383, 0.144};
        pls_.scmap1n(256);
        pls_.scmap1l(true, 5, at, cr, cg, cb, nullptr);
        figure_.open(pageWidth, pageHeight);
    }
    plstream& pls() { return pls_; }
    std::string finish() { return figure_.finish(); }
    [[noreturn]] void refuse(const std::string& why) const { figure_.refuse(why); }

  private:
    support::SvgFigure figure_;
    plstream& pls_ = figure_.stream();
};

// Millimetres of the page per unit of the plane, for markers drawn to a size.
struct PageScale {
    double xPerMm, yPerMm;  // plane units per millimetre
};

// A circle or a cross drawn as lines about the point, so that it is centred on it
// exactly (PLplot's Hershey circle sits a little low).
void mark(plstream& pls, double x, double y, PLINT symbol, PLINT colour, PageScale scale) {
    constexpr int sides = 48;
    std::vector<std::vector<PLFLT>> xs, ys;
    if (symbol == dot || symbol == smallCross) {
        // a grid's point: a filled disc, or a thin cross where it is unrealizable
        constexpr double small = 1.0;  // mm
        pls.col0(colour);
        if (symbol == dot) {
            PLFLT cx[sides], cy[sides];
            for (int k = 0; k < sides; ++k) {
                const double t = 2 * piDouble * k / sides;
                cx[k] = x + small * std::cos(t) * scale.xPerMm;
                cy[k] = y + small * std::sin(t) * scale.yPerMm;
            }
            pls.fill(sides, cx, cy);
        } else {
            const double dx = 1.3 * small * scale.xPerMm, dy = 1.3 * small * scale.yPerMm;
            pls.join(x - dx, y - dy, x + dx, y + dy);
            pls.join(x - dx, y + dy, x + dx, y - dy);
        }
        return;
    }
    constexpr double radius = 2.4;  // mm
    if (symbol == circle) {
        std::vector<PLFLT> cx, cy;
        for (int k = 0; k <= sides; ++k) {
            const double t = 2 * piDouble * k / sides;
            cx.push_back(x + radius * std::cos(t) * scale.xPerMm);
            cy.push_back(y + radius * std::sin(t) * scale.yPerMm);
        }
        xs.push_back(cx);
        ys.push_back(cy);
    } else if (symbol == diamond) {
        const double dx = 1.2 * radius * scale.xPerMm, dy = 1.2 * radius * scale.yPerMm;
        xs = {{x - dx, x, x + dx, x, x - dx}};
        ys = {{y, y + dy, y, y - dy, y}};
    } else {
        const double dx = radius * scale.xPerMm, dy = radius * scale.yPerMm;
        xs = {{x - dx, x + dx}, {x - dx, x + dx}};
        ys = {{y - dy, y + dy}, {y + dy, y - dy}};
    }
    // a white halo under the mark keeps it visible on every colour
    for (const auto& [c, w] : {std::pair{white, 5.0}, std::pair{colour, 2.5}}) {
        pls.col0(c);
        pls.width(w);
        for (std::size_t k = 0; k < xs.size(); ++k)
            pls.line(PLINT(xs[k].size()), xs[k].data(), ys[k].data());
    }
    pls.width(1);
}

// The plane's extent: an axis of one value is drawn one step wide about it.
struct Extent {
    double xLow, xHigh, yLow, yHigh;
};

Extent extentOf(const Problem& problem) {
    const Axis& xAxis = problem.subCentre;
    const Axis& yAxis = problem.feedPosition;
    const double xPad = xAxis.count > 1 ? 0 : std::max(1.0, std::fabs(double(xAxis.step)));
    const double yPad = yAxis.count > 1 ? 0 : std::max(1.0, std::fabs(double(yAxis.step)));
    return {xAxis.low() - xPad, xAxis.high() + xPad, yAxis.low() - yPad, yAxis.high() + yPad};
}

// The line under the heading: the main reflector, the feed and the angle step.
std::string subtitleOf(const Problem& problem) {
    const std::string feed = feedIsCosQ(problem)
                                 ? freeForm(problem.beamwidth) + std::string(degreeSign) + " at " +
                                       freeForm(problem.level) + " dB"
                                 : feedText(problem);
    return "Main reflector: diameter " + freeForm(problem.diameter) + ", rim angle " +
           freeForm(problem.rimAngle) + std::string(degreeSign) + ", k " + freeForm(problem.k) +
           ".  Feed: " + feed + ".  Angle step " + freeForm(problem.angleStep) +
           std::string(degreeSign) + ".";
}

// Text broken after the sentence ends (".  ") into lines of at most `room` mm in the
// stream's current size.
std::vector<std::string> sentenceLines(plstream& pls, const std::string& text, double room) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find(".  ", at);
        const std::string part = text.substr(at, end == std::string::npos ? end : end + 1 - at);
        at = end == std::string::npos ? text.size() : end + 3;
        if (!line.empty() && textWidthMm(pls, line + "  " + part) > room) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : "  ") + part;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// A legend's row: its sample (a mark, a line, a swatch or none) and its text.
enum class Sample { None, Mark, Line, Swatch };
struct Entry {
    std::string text;
    Sample sample = Sample::None;
    PLINT colour = black;
    PLINT symbol = circle;  // of a mark
    PLINT style = 1;        // of a line
    PLINT pattern = 0;      // of a swatch: 0 solid, or hatch
};

// Where everything goes, in mm of the page and in fractions of it.
struct Layout {
    double width = 0, height = 0;  // the page, mm
    double headingScale = 0;
    std::vector<std::string> subtitle;
    double headingY = 0, subtitleY = 0;  // mm from the bottom, the first line's middle
    double legendScale = 0;
    double legendLeft = 0, legendBottom = 0, legendWidth = 0, legendHeight = 0;
    PLFLT left = plotLeft, right = plotRight, bottom = 0, top = 0;  // the plot area
};

// The heading and the subtitle set to fit the page's width, the legend below the frame
// (smaller if it is wider than the page), and the plot area between them.
Layout mapLayout(plstream& pls, const Style& style, const std::string& subtitle,
                 const std::vector<Entry>& entries) {
    Layout l;
    PLFLT x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    pls.gspa(x0, x1, y0, y1);
    l.width = x1 - x0;
    l.height = y1 - y0;
    const double room = l.width - 2 * pageMargin;
    pls.schr(0, headingScale);
    l.headingScale = headingScale * std::min(1.0, room / textWidthMm(pls, style.title));
    pls.schr(0, l.headingScale);
    const double headingEm = fontSizeMm(pls);
    pls.schr(0, subtitleScale);
    const double subtitleEm = fontSizeMm(pls);
    l.subtitle = sentenceLines(pls, subtitle, room);
    l.headingY = l.height - pageMargin - 0.6 * headingEm;
    l.subtitleY = l.headingY - 0.6 * headingEm - 0.3 * subtitleEm - 0.6 * subtitleEm;
    const double subtitleBottom =
        l.subtitleY - 1.2 * subtitleEm * double(l.subtitle.size() - 1) - 0.6 * subtitleEm;
    // the top number of the y axis stands half a line above the frame
    pls.schr(0, 1.0);
    l.top = (subtitleBottom - blockGap - 0.6 * fontSizeMm(pls)) / l.height;

    pls.schr(0, legendScale);
    double widest = 0;
    for (const Entry& e : entries) widest = std::max(widest, textWidthMm(pls, e.text));
    const double pad = 0.6 * fontSizeMm(pls);
    const double sampleRoom = sampleLength + pad;
    l.legendScale =
        legendScale * std::min(1.0, (room - 2 * pad - sampleRoom) / std::max(widest, 1e-9));
    pls.schr(0, l.legendScale);
    const double em = fontSizeMm(pls);
    widest = 0;
    for (const Entry& e : entries) widest = std::max(widest, textWidthMm(pls, e.text));
    l.legendWidth = 2 * pad + sampleRoom + widest;
    l.legendHeight = entries.empty() ? 0 : 2 * pad + 1.45 * em * double(entries.size());
    l.legendBottom = pageMargin;
    l.legendLeft = std::min(plotLeft * l.width, l.width - pageMargin - l.legendWidth);
    pls.schr(0, 1.0);
    l.bottom = (l.legendBottom + l.legendHeight + blockGap + belowFrame) / l.height;
    return l;
}

void titles(plstream& pls, const Layout& l, const Style& style) {
    pls.vpor(0, 1, 0, 1);
    pls.wind(0, l.width, 0, l.height);
    pls.col0(black);
    pls.schr(0, l.headingScale);
    // PLplot's reference point is the middle of the character height, 0.12 em above the
    // middle of the box a renderer sets the text in
    pls.ptex(l.width / 2, l.headingY + 0.12 * fontSizeMm(pls), 1, 0, 0.5, style.title.c_str());
    pls.schr(0, subtitleScale);
    double y = l.subtitleY;
    for (const std::string& line : l.subtitle) {
        pls.ptex(l.width / 2, y + 0.12 * fontSizeMm(pls), 1, 0, 0.5, line.c_str());
        y -= 1.2 * fontSizeMm(pls);
    }
    pls.schr(0, 1.0);
}

// The legend in its box below the plot: a row per entry, its sample then its text.
void drawLegend(plstream& pls, const Layout& l, const std::vector<Entry>& entries) {
    if (entries.empty()) return;
    pls.vpor(0, 1, 0, 1);
    pls.wind(0, l.width, 0, l.height);
    const double x0 = l.legendLeft, y0 = l.legendBottom;
    const double x1 = x0 + l.legendWidth, y1 = y0 + l.legendHeight;
    PLFLT bx[] = {x0, x1, x1, x0, x0};
    PLFLT by[] = {y0, y0, y1, y1, y0};
    pls.col0(white);
    pls.fill(4, bx, by);
    pls.col0(black);
    pls.line(5, bx, by);
    pls.schr(0, l.legendScale);
    const double em = fontSizeMm(pls), pad = 0.6 * em / l.legendScale * legendScale;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        const double y = y1 - pad - 1.45 * em * (double(i) + 0.5);
        const double s0 = x0 + pad, s1 = s0 + sampleLength;
        switch (e.sample) {
            case Sample::None:
                break;
            case Sample::Mark:
                mark(pls, (s0 + s1) / 2, y, e.symbol, e.colour, {1, 1});
                break;
            case Sample::Line:
                pls.col0(e.colour);
                pls.width(3);
                pls.lsty(e.style);
                pls.join(s0, y, s1, y);
                pls.lsty(1);
                pls.width(1);
                break;
            case Sample::Swatch: {
                const double h = 0.4 * em;
                PLFLT sx[] = {s0, s1, s1, s0};
                PLFLT sy[] = {y - h, y - h, y + h, y + h};
                pls.col0(e.colour);
                pls.psty(e.pattern);
                pls.fill(4, sx, sy);
                pls.psty(0);
                break;
            }
        }
        pls.col0(black);
        pls.ptex(s1 + pad, y + 0.12 * em, 1, 0, 0, e.text.c_str());
    }
    pls.schr(0, 1.0);
}

// The quantity and the masks over the grid, with the range of the values and of those
// worth a look (realizable, their total loss within lossDepth of the best).
struct MapFields {
    Field value, unrealizable, noValue, diameter, wavelengths;
    double low, high, usefulLow, usefulHigh;
    bool anyUnrealizable = false, anyNoValue = false;
};

MapFields fieldsOf(const Problem& problem, const std::vector<DesignPoint>& grid, Quantity quantity,
                   const std::vector<double>* values) {
    const int nx = problem.subCentre.count, ny = problem.feedPosition.count;
    constexpr double none = std::numeric_limits<double>::infinity();
    MapFields f{Field(nx, ny), Field(nx, ny), Field(nx, ny), Field(nx, ny), Field(nx, ny),
                none,          -none,         none,          -none};
    double bestTotal = -none;
    for (const DesignPoint& point : grid) {
        if (point.realizable() && std::isfinite(point.totalLoss))
            bestTotal = std::max(bestTotal, double(point.totalLoss));
    }
    for (int i = 0; i < nx; ++i) {
        for (int j = 0; j < ny; ++j) {
            const std::size_t index = gridIndex(problem, i, j);
            const DesignPoint& point = grid[index];
            const double v = valueOf(point, quantity, values ? (*values)[index] : 0.0);
            const bool present = std::isfinite(v);
            f.value[i][j] = present ? v : std::numeric_limits<double>::quiet_NaN();
            if (present) {
                f.low = std::min(f.low, v);
                f.high = std::max(f.high, v);
                if (point.realizable() && std::isfinite(point.totalLoss) &&
                    point.totalLoss >= bestTotal - lossDepth) {
                    f.usefulLow = std::min(f.usefulLow, v);
                    f.usefulHigh = std::max(f.usefulHigh, v);
                }
            }
            f.unrealizable[i][j] = point.realizable() ? 0 : 1;
            f.noValue[i][j] = present ? 0 : 1;
            f.anyUnrealizable = f.anyUnrealizable || !point.realizable();
            f.anyNoValue = f.anyNoValue || !present;
            f.diameter[i][j] = point.subDiameter;
            f.wavelengths[i][j] = point.subWavelengths;
        }
    }
    return f;
}

// The colour scale: from the lowest value worth a look (for the total loss, at most
// lossDepth below the best) to the highest.
struct Scale {
    double floor, ceiling;
    bool clipped;  // some values lie outside it
};

Scale scaleOf(const MapFields& f, Quantity quantity) {
    const bool anyValue = std::isfinite(f.low);
    double floor = f.low, ceiling = f.high;
    if (std::isfinite(f.usefulLow)) floor = f.usefulLow, ceiling = f.usefulHigh;
    if (anyValue && quantity == Quantity::TotalLoss) floor = std::max(floor, ceiling - lossDepth);
    // a directivity shows its own best few dB, the designs beside the optimum included
    if (anyValue && (quantity == Quantity::GoDirectivity || quantity == Quantity::PoDirectivity))
        floor = std::max(f.low, f.high - lossDepth), ceiling = f.high;
    return {floor, ceiling, anyValue && (f.low < floor || f.high > ceiling)};
}

// Filled levels, their edges the contour lines; returns the levels.
std::vector<PLFLT> shadeLevels(plstream& pls, MapFields& f, const Scale& scale, const Extent& e,
                               Plane& plane) {
    const int nx = f.value.nx, ny = f.value.ny;
    std::vector<PLFLT> levels;
    double span = scale.ceiling - scale.floor;
    if (span <= 1e-9 * std::max(1.0, std::fabs(scale.ceiling)))
        span = std::max(1e-3, std::fabs(scale.ceiling) * 0.01);
    const double step = niceStep(span, 12);
    const double first = std::floor(scale.floor / step) * step;
    for (double level = first; level < scale.ceiling + step * 0.999; level += step)
        levels.push_back(level);
    if (levels.size() < 2) levels.push_back(levels.back() + step);
    // strictly inside the outer levels, so that a clamped value is filled
    const double bottom = levels.front() + 1e-6 * step, top = levels.back() - 1e-6 * step;
    for (int i = 0; i < nx; ++i) {
        for (int j = 0; j < ny; ++j) {
            if (std::isfinite(f.value[i][j]))
                f.value[i][j] = std::clamp(double(f.value[i][j]), bottom, top);
        }
    }
    fillMissing(f.value);
    // what is still missing lies below every level and is left unfilled
    for (int i = 0; i < nx; ++i) {
        for (int j = 0; j < ny; ++j) {
            if (!std::isfinite(f.value[i][j])) f.value[i][j] = levels.front() - 1e6;
        }
    }
    pls.shades(f.value.data(), nx, ny, nullptr, e.xLow, e.xHigh, e.yLow, e.yHigh, levels.data(),
               PLINT(levels.size()), 1, black, 0.4, c_plfill, true, toPlane, &plane);
    return levels;
}

// Whether the map draws the smallest subreflector in wavelengths the best may have.
bool smallestShown(const Problem& problem) {
    return problem.frequency && problem.minSubWavelengths && *problem.minSubWavelengths > 0;
}

// Grey where the quantity has no value, hatched where the design is unrealizable, and the
// largest subreflector diameter dashed: the boundary of the designs allowed.
void shadeRegions(plstream& pls, const Problem& problem, MapFields& f, const Extent& e,
                  Plane& plane) {
    const int nx = f.value.nx, ny = f.value.ny;
    if (f.anyNoValue) {
        pls.psty(0);
        pls.shade(f.noValue.data(), nx, ny, nullptr, e.xLow, e.xHigh, e.yLow, e.yHigh, 0.5, 1.5, 0,
                  grey, 1, 0, 0, 0, 0, c_plfill, true, toPlane, &plane);
    }
    if (f.anyUnrealizable) {
        pls.psty(hatch);
        pls.shade(f.unrealizable.data(), nx, ny, nullptr, e.xLow, e.xHigh, e.yLow, e.yHigh, 0.5,
                  1.5, 0, darkGrey, 1, black, 1.5, 0, 0, c_plfill, true, toPlane, &plane);
        pls.psty(0);
    }
    // a limit of the subreflector's size: the contour of `field` at `limit`, thick and broken
    auto boundary = [&](auto& field, PLFLT limit, PLINT colour, PLINT style) {
        pls.col0(colour);
        pls.width(3);
        pls.lsty(style);
        pls.cont(field.data(), nx, ny, 1, nx, 1, ny, &limit, 1, toPlane, &plane);
        pls.lsty(1);
        pls.width(1);
    };
    if (problem.maxSubDiameter) boundary(f.diameter, *problem.maxSubDiameter, magenta, 2);
    if (problem.minSubDiameter) boundary(f.diameter, *problem.minSubDiameter, magenta, 4);
    if (smallestShown(problem)) boundary(f.wavelengths, *problem.minSubWavelengths, orange, 3);
}

// A grid too thin to map: its points marked one by one (the legend says so).
void markPoints(plstream& pls, const std::vector<DesignPoint>& grid, const Extent& e,
                const Layout& l) {
    const PageScale scale{(e.xHigh - e.xLow) / ((l.right - l.left) * l.width),
                          (e.yHigh - e.yLow) / ((l.top - l.bottom) * l.height)};
    for (const DesignPoint& point : grid) {
        mark(pls, point.subCentre, point.feedPosition, point.realizable() ? dot : smallCross,
             point.realizable() ? black : darkGrey, scale);
    }
}

// The markers on a viewport of the whole page with the same scale, so that a best on the
// edge of the plane shows whole.
void markBests(plstream& pls, const Extent& e, const MapMarks& marks, const Layout& l) {
    const double xScale = (e.xHigh - e.xLow) / (l.right - l.left);
    const double yScale = (e.yHigh - e.yLow) / (l.top - l.bottom);
    pls.vpor(0, 1, 0, 1);
    pls.wind(e.xLow - l.left * xScale, e.xHigh + (1 - l.right) * xScale, e.yLow - l.bottom * yScale,
             e.yHigh + (1 - l.top) * yScale);
    const PageScale page{xScale / l.width, yScale / l.height};
    auto at = [&](const DesignPoint& point, PLINT symbol, PLINT colour) {
        mark(pls, point.subCentre, point.feedPosition, symbol, colour, page);
    };
    if (marks.gridBest) at(*marks.gridBest, circle, black);
    if (marks.refinedBest) at(*marks.refinedBest, cross, red);
    if (marks.poRefinedBest) at(*marks.poRefinedBest, diamond, magenta);
    pls.vpor(l.left, l.right, l.bottom, l.top);
    pls.wind(e.xLow, e.xHigh, e.yLow, e.yHigh);
}

void colourBar(plstream& pls, std::vector<PLFLT>& levels, const Style& style) {
    PLFLT width = 0, height = 0;
    const char* axisOptions[] = {"bcvtm"};
    PLFLT ticks[] = {0};
    PLINT subTicks[] = {0};
    PLINT counts[] = {PLINT(levels.size())};
    const PLFLT* shadeValues[] = {levels.data()};
    PLINT labelOptions[] = {PL_COLORBAR_LABEL_RIGHT};
    const char* labels[] = {style.barLabel.c_str()};
    pls.schr(0, 0.8);
    pls.colorbar(&width, &height, PL_COLORBAR_SHADE | PL_COLORBAR_SHADE_LABEL,
                 PL_POSITION_RIGHT | PL_POSITION_OUTSIDE, 0.03, 0, 0.03, 1.0, white, black, 1, 0, 0,
                 black, 0.4, 1, labelOptions, labels, 1, axisOptions, ticks, subTicks, counts,
                 shadeValues);
    pls.schr(0, 1.0);
}

// Whether the grid has two values or more on each axis, which a map needs.
bool mappable(const Problem& problem) {
    return problem.subCentre.count > 1 && problem.feedPosition.count > 1;
}

std::vector<Entry> mapLegend(const Problem& problem, Quantity quantity, const MapFields& f,
                             const Scale& scale, const MapMarks& marks) {
    const std::optional<DesignPoint>& gridBest = marks.gridBest;
    const std::optional<DesignPoint>& refinedBest = marks.refinedBest;
    std::vector<Entry> entries;
    auto markEntry = [&](const std::string& text, PLINT colour, PLINT symbol) {
        entries.push_back({text, Sample::Mark, colour, symbol});
    };
    auto note = [&](const std::string& text) { entries.push_back({text}); };
    if (!mappable(problem)) {
        note("A map needs two values or more on each axis; the points are marked.");
        markEntry("A realizable design of the grid", black, dot);
        markEntry("An unrealizable design of the grid", darkGrey, smallCross);
    }
    if (gridBest && problem.frequency) {
        markEntry("Best of the grid " + pointText(*gridBest) + ": " +
                      formatted("%.2f", gridBest->fullDiscDirectivity) + " dBi by geometric optics",
                  black, circle);
    } else if (gridBest) {
        markEntry("Best of the grid " + pointText(*gridBest) + ": total " +
                      formatted("%.3f", gridBest->totalLoss) + " dB",
                  black, circle);
    }
    if (refinedBest && problem.frequency) {
        markEntry("Refined best by geometric optics " + pointText(*refinedBest) + ": " +
                      formatted("%.2f", refinedBest->fullDiscDirectivity) + " dBi",
                  red, cross);
    } else if (refinedBest) {
        markEntry("Refined best " + pointText(*refinedBest) + ": total " +
                      formatted("%.3f", refinedBest->totalLoss) + " dB",
                  red, cross);
    }
    if (marks.poRefinedBest)
        markEntry("Refined best by physical optics " + pointText(*marks.poRefinedBest) + ": " +
                      formatted("%.2f", marks.poRefinedDirectivity) + " dBi",
                  magenta, diamond);
    for (const std::string& edge : marks.edgeNotes) note(edge);
    if (!gridBest) note("No best design");
    // the regions and limits a map draws
    if (!mappable(problem)) return entries;
    if (f.anyUnrealizable)
        entries.push_back({"Unrealizable (double-valued, no table, or outside the model)",
                           Sample::Swatch, darkGrey, circle, 1, hatch});
    if (f.anyNoValue)
        entries.push_back({quantity == Quantity::TotalLoss
                               ? "No total loss (unrealizable, or not a number)"
                           : quantity == Quantity::GoDirectivity
                               ? "No directivity (unrealizable, or not a number)"
                           : quantity == Quantity::PoDirectivity
                               ? "Not analysed (unrealizable, or outside the method's range)"
                               : "Not a number",
                           Sample::Swatch, grey});
    if (problem.maxSubDiameter)
        entries.push_back(
            {"Subreflector diameter " + freeForm(*problem.maxSubDiameter) + " (largest allowed)",
             Sample::Line, magenta, circle, 2});
    if (problem.minSubDiameter)
        entries.push_back(
            {"Subreflector diameter " + freeForm(*problem.minSubDiameter) + " (smallest allowed)",
             Sample::Line, magenta, circle, 4});
    if (smallestShown(problem))
        entries.push_back({"Subreflector " + freeForm(*problem.minSubWavelengths) +
                               " wavelengths across (smallest allowed as best)",
                           Sample::Line, orange, circle, 3});
    const bool directivity =
        quantity == Quantity::GoDirectivity || quantity == Quantity::PoDirectivity;
    if (scale.clipped)
        note(quantity == Quantity::TotalLoss
                 ? "Totals below " + formatted("%.1f", scale.floor) + " dB take the lowest colour"
             : directivity ? "Directivities below " + formatted("%.1f", scale.floor) +
                                 " dBi take the lowest colour"
                           : "Colours span the designs within " + formatted("%g", lossDepth) +
                                 " dB of the best total");
    return entries;
}

// An axis title where PLplot puts it ("b" below the frame, "l" left of it), set smaller
// when it is longer than its side of the plot area.
void axisTitle(plstream& pls, const char* side, const std::string& text, const Layout& l) {
    const double room =
        side[0] == 'b' ? (l.right - l.left) * l.width : (l.top - l.bottom) * l.height;
    const double scale = std::min(1.0, room / textWidthMm(pls, text));
    pls.schr(0, scale);
    pls.col0(black);
    // the same distance from the frame in whatever size
    pls.mtex(side, (side[0] == 'b' ? 3.2 : 5.0) / scale, 0.5, 0.5, text.c_str());
    pls.schr(0, 1.0);
}

}  // namespace

std::string mapRefusal(const Problem& problem) {
    const Extent e = extentOf(problem);
    for (const auto& [low, high, axis, name] :
         {std::tuple{e.xLow, e.xHigh, &problem.subCentre, "subreflector centres"},
          std::tuple{e.yLow, e.yHigh, &problem.feedPosition, "feed positions"}}) {
        if (!std::isfinite(low) || !std::isfinite(high))
            return std::string(name) + " that are not finite numbers";
        if (!(high - low > 1e-9 * std::max(std::fabs(low), std::fabs(high))))
            return std::string(name) + " near " + freeForm(axis->low()) +
                   " are too large for a step of " + freeForm(std::fabs(axis->step)) +
                   " to show in a map";
    }
    return {};
}

std::string drawMap(const Problem& problem, const std::vector<DesignPoint>& grid, Quantity quantity,
                    const MapMarks& marks, const std::string& name,
                    const std::vector<double>* values) {
    const Style style = styleOf(problem, quantity);
    const int nx = problem.subCentre.count, ny = problem.feedPosition.count;
    const Extent e = extentOf(problem);

    Map map(name);
    const std::string refusal = mapRefusal(problem);
    if (!refusal.empty()) map.refuse(refusal);
    plstream& pls = map.pls();
    MapFields f = fieldsOf(problem, grid, quantity, values);
    const Scale scale = scaleOf(f, quantity);
    const std::vector<Entry> entries = mapLegend(problem, quantity, f, scale, marks);
    const Layout l = mapLayout(pls, style, subtitleOf(problem), entries);
    titles(pls, l, style);
    pls.vpor(l.left, l.right, l.bottom, l.top);
    pls.wind(e.xLow, e.xHigh, e.yLow, e.yHigh);

    const bool drawable = mappable(problem);
    Plane plane{
        nx > 1 ? e.xLow : problem.subCentre.low(), nx > 1 ? (e.xHigh - e.xLow) / (nx - 1) : 0,
        ny > 1 ? e.yLow : problem.feedPosition.low(), ny > 1 ? (e.yHigh - e.yLow) / (ny - 1) : 0};
    std::vector<PLFLT> levels;
    if (drawable) {
        if (std::isfinite(f.low)) levels = shadeLevels(pls, f, scale, e, plane);
        shadeRegions(pls, problem, f, e, plane);
    } else {
        markPoints(pls, grid, e, l);
    }
    markBests(pls, e, marks, l);

    pls.col0(black);
    pls.box("bcnst", 0, 0, "bcnstv", 0, 0);
    axisTitle(pls, "b", lengthLabel("Subreflector centre relative to the origin", problem), l);
    axisTitle(pls, "l", lengthLabel("Feed position relative to the origin", problem), l);
    if (levels.size() >= 2) colourBar(pls, levels, style);
    drawLegend(pls, l, entries);
    return map.finish();
}

}  // namespace biflect::tools::explore
