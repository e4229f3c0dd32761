#include "biflect-explore/figures.h"

#include <plplot/plstream.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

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
constexpr PLINT pageWidth = 1000, pageHeight = 720;
constexpr PLINT circle = 4, cross = 5, diamond = 6;
constexpr PLINT hatch = 3;  // fill pattern: lines at 45 degrees
constexpr std::string_view degreeSign = "\u00b0";
// The total-loss map shows this many dB below the best; anything lower takes the lowest
// colour, so that the region around the optimum is not one shade.
constexpr double lossDepth = 6;
constexpr int fillPasses = 2;
// The plot area, in fractions of the page: room for the title above, the colour bar on
// the right and the legend below.
constexpr PLFLT plotLeft = 0.11, plotRight = 0.78, plotBottom = 0.36,
                plotTop = 0.88;  // grid steps the values are carried into missing points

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

  private:
    support::SvgFigure figure_;
    plstream& pls_ = figure_.stream();
};

void legend(plstream& pls, const std::vector<std::string>& texts, const std::vector<PLINT>& kinds,
            const std::vector<PLINT>& colours, const std::vector<PLINT>& patterns,
            const std::vector<PLINT>& lineStyles, const std::vector<PLINT>& symbols) {
    const std::size_t n = texts.size();
    std::vector<const char*> text(n), symbol(n);
    std::vector<std::string> symbolText(n);
    for (std::size_t i = 0; i < n; ++i) {
        text[i] = texts[i].c_str();
        symbolText[i] = symbols[i] == circle    ? "\u25cb"
                        : symbols[i] == diamond ? "\u25c7"
                                                : "\u00d7";
        symbol[i] = symbolText[i].c_str();
    }
    std::vector<PLFLT> scales(n, 0.6), widths(n, 2.0), symbolScales(n, 1.4);
    std::vector<PLINT> textColours(n, black), symbolNumbers(n, 1);
    PLFLT width = 0, height = 0;
    pls.schr(0, 0.7);
    pls.legend(&width, &height, PL_LEGEND_BACKGROUND | PL_LEGEND_BOUNDING_BOX,
               PL_POSITION_SUBPAGE | PL_POSITION_BOTTOM | PL_POSITION_LEFT | PL_POSITION_INSIDE,
               0.02, 0.02, 0.05, white, black, 1, 0, 0, PLINT(n), kinds.data(), 1.0, 1.0, 2.0, 0.0,
               textColours.data(), text.data(), colours.data(), patterns.data(), scales.data(),
               widths.data(), colours.data(), lineStyles.data(), widths.data(), colours.data(),
               symbolScales.data(), symbolNumbers.data(), symbol.data());
    pls.schr(0, 1.0);
}

// Millimetres of the page per unit of the plane, for markers drawn to a size.
struct PageScale {
    double xPerMm, yPerMm;  // plane units per millimetre
};

// A circle or a cross drawn as lines about the point, so that it is centred on it
// exactly (PLplot's Hershey circle sits a little low).
void mark(plstream& pls, const DesignPoint& point, PLINT symbol, PLINT colour, PageScale scale) {
    constexpr double radius = 2.4;  // mm
    constexpr int sides = 48;
    const double x = point.subCentre, y = point.feedPosition;
    std::vector<std::vector<PLFLT>> xs, ys;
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

void titles(plstream& pls, const Problem& problem, const Style& style) {
    pls.col0(black);
    pls.schr(0, 1.15);
    pls.mtex("t", 3.2, 0.5, 0.5, style.title.c_str());
    pls.schr(0, 0.85);
    const std::string feed = feedIsCosQ(problem)
                                 ? freeForm(problem.beamwidth) + std::string(degreeSign) + " at " +
                                       freeForm(problem.level) + " dB"
                                 : feedText(problem);
    const std::string values = "Main reflector: diameter " + freeForm(problem.diameter) +
                               ", rim angle " + freeForm(problem.rimAngle) +
                               std::string(degreeSign) + ", k " + freeForm(problem.k) +
                               ".  Feed: " + feed + ".  Angle step " + freeForm(problem.angleStep) +
                               std::string(degreeSign) + ".";
    pls.mtex("t", 1.5, 0.5, 0.5, values.c_str());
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
    if (smallestShown(problem)) boundary(f.wavelengths, *problem.minSubWavelengths, orange, 3);
}

// A grid too thin to map: its points marked one by one.
void markPoints(plstream& pls, const std::vector<DesignPoint>& grid, const Extent& e) {
    pls.col0(black);
    pls.ptex((e.xLow + e.xHigh) / 2, e.yLow + 0.9 * (e.yHigh - e.yLow), 1, 0, 0.5,
             "A map needs two values or more on each axis; the points are marked.");
    for (const DesignPoint& point : grid) {
        PLFLT x = point.subCentre, y = point.feedPosition;
        pls.col0(point.realizable() ? black : darkGrey);
        pls.poin(1, &x, &y, point.realizable() ? 17 : cross);
    }
}

// The markers on a viewport of the whole page with the same scale, so that a best on the
// edge of the plane shows whole.
void markBests(plstream& pls, const Extent& e, const MapMarks& marks) {
    const double xScale = (e.xHigh - e.xLow) / (plotRight - plotLeft);
    const double yScale = (e.yHigh - e.yLow) / (plotTop - plotBottom);
    pls.vpor(0, 1, 0, 1);
    pls.wind(e.xLow - plotLeft * xScale, e.xHigh + (1 - plotRight) * xScale,
             e.yLow - plotBottom * yScale, e.yHigh + (1 - plotTop) * yScale);
    PLFLT mmLeft = 0, mmRight = 0, mmBottom = 0, mmTop = 0;
    pls.gspa(mmLeft, mmRight, mmBottom, mmTop);
    const PageScale page{xScale / (mmRight - mmLeft), yScale / (mmTop - mmBottom)};
    if (marks.gridBest) mark(pls, *marks.gridBest, circle, black, page);
    if (marks.refinedBest) mark(pls, *marks.refinedBest, cross, red, page);
    if (marks.poRefinedBest) mark(pls, *marks.poRefinedBest, diamond, magenta, page);
    pls.vpor(plotLeft, plotRight, plotBottom, plotTop);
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

void mapLegend(plstream& pls, const Problem& problem, Quantity quantity, const MapFields& f,
               const Scale& scale, const MapMarks& marks) {
    const std::optional<DesignPoint>& gridBest = marks.gridBest;
    const std::optional<DesignPoint>& refinedBest = marks.refinedBest;
    std::vector<std::string> texts;
    std::vector<PLINT> kinds, colours, patterns, styles, symbols;
    auto entry = [&](const std::string& text, PLINT kind, PLINT colour, PLINT pattern,
                     PLINT lineStyle, PLINT symbol) {
        texts.push_back(text);
        kinds.push_back(kind);
        colours.push_back(colour);
        patterns.push_back(pattern);
        styles.push_back(lineStyle);
        symbols.push_back(symbol);
    };
    if (gridBest && problem.frequency) {
        entry("Best of the grid " + pointText(*gridBest) + ": " +
                  formatted("%.2f", gridBest->fullDiscDirectivity) + " dBi by geometric optics",
              PL_LEGEND_SYMBOL, black, 0, 1, circle);
    } else if (gridBest) {
        entry("Best of the grid " + pointText(*gridBest) + ": total " +
                  formatted("%.3f", gridBest->totalLoss) + " dB",
              PL_LEGEND_SYMBOL, black, 0, 1, circle);
    }
    if (refinedBest && problem.frequency) {
        entry("Refined best by geometric optics " + pointText(*refinedBest) + ": " +
                  formatted("%.2f", refinedBest->fullDiscDirectivity) + " dBi",
              PL_LEGEND_SYMBOL, red, 0, 1, cross);
    } else if (refinedBest) {
        entry("Refined best " + pointText(*refinedBest) + ": total " +
                  formatted("%.3f", refinedBest->totalLoss) + " dB",
              PL_LEGEND_SYMBOL, red, 0, 1, cross);
    }
    if (marks.poRefinedBest)
        entry("Refined best by physical optics " + pointText(*marks.poRefinedBest) + ": " +
                  formatted("%.2f", marks.poRefinedDirectivity) + " dBi",
              PL_LEGEND_SYMBOL, magenta, 0, 1, diamond);
    for (const std::string& note : marks.edgeNotes)
        entry(note, PL_LEGEND_NONE, black, 0, 1, circle);
    if (!gridBest) entry("No best design", PL_LEGEND_NONE, black, 0, 1, circle);
    if (f.anyUnrealizable)
        entry("Unrealizable (double-valued, no table, or outside the model)", PL_LEGEND_COLOR_BOX,
              darkGrey, hatch, 1, circle);
    if (f.anyNoValue)
        entry(quantity == Quantity::TotalLoss ? "No total loss (unrealizable, or not a number)"
              : quantity == Quantity::GoDirectivity
                  ? "No directivity (unrealizable, or not a number)"
              : quantity == Quantity::PoDirectivity
                  ? "Not analysed (unrealizable, or outside the method's range)"
                  : "Not a number",
              PL_LEGEND_COLOR_BOX, grey, 0, 1, circle);
    if (problem.maxSubDiameter)
        entry("Subreflector diameter " + freeForm(*problem.maxSubDiameter) + " (largest allowed)",
              PL_LEGEND_LINE, magenta, 0, 2, circle);
    if (smallestShown(problem))
        entry("Subreflector " + freeForm(*problem.minSubWavelengths) +
                  " wavelengths across (smallest allowed as best)",
              PL_LEGEND_LINE, orange, 0, 3, circle);
    const bool directivity =
        quantity == Quantity::GoDirectivity || quantity == Quantity::PoDirectivity;
    if (scale.clipped)
        entry(quantity == Quantity::TotalLoss
                  ? "Totals below " + formatted("%.1f", scale.floor) + " dB take the lowest colour"
              : directivity ? "Directivities below " + formatted("%.1f", scale.floor) +
                                  " dBi take the lowest colour"
                            : "Colours span the designs within " + formatted("%g", lossDepth) +
                                  " dB of the best total",
              PL_LEGEND_NONE, black, 0, 1, circle);
    legend(pls, texts, kinds, colours, patterns, styles, symbols);
}

}  // namespace

std::string drawMap(const Problem& problem, const std::vector<DesignPoint>& grid, Quantity quantity,
                    const MapMarks& marks, const std::string& name,
                    const std::vector<double>* values) {
    const Style style = styleOf(problem, quantity);
    const int nx = problem.subCentre.count, ny = problem.feedPosition.count;
    const Extent e = extentOf(problem);

    Map map(name);
    plstream& pls = map.pls();
    pls.vpor(plotLeft, plotRight, plotBottom, plotTop);
    pls.wind(e.xLow, e.xHigh, e.yLow, e.yHigh);
    titles(pls, problem, style);

    MapFields f = fieldsOf(problem, grid, quantity, values);
    const Scale scale = scaleOf(f, quantity);
    const bool drawable = nx > 1 && ny > 1;
    Plane plane{
        nx > 1 ? e.xLow : problem.subCentre.low(), nx > 1 ? (e.xHigh - e.xLow) / (nx - 1) : 0,
        ny > 1 ? e.yLow : problem.feedPosition.low(), ny > 1 ? (e.yHigh - e.yLow) / (ny - 1) : 0};
    std::vector<PLFLT> levels;
    if (drawable) {
        if (std::isfinite(f.low)) levels = shadeLevels(pls, f, scale, e, plane);
        shadeRegions(pls, problem, f, e, plane);
    } else {
        markPoints(pls, grid, e);
    }
    markBests(pls, e, marks);

    pls.col0(black);
    pls.box("bcnst", 0, 0, "bcnstv", 0, 0);
    pls.lab(lengthLabel("Subreflector centre relative to the origin", problem).c_str(),
            lengthLabel("Feed position relative to the origin", problem).c_str(), "");
    if (levels.size() >= 2) colourBar(pls, levels, style);
    mapLegend(pls, problem, quantity, f, scale, marks);
    return map.finish();
}

}  // namespace biflect::tools::explore
