#include "support/chart.h"

#include <plplot/plstream.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "support/format.h"
#include "support/legend.h"
#include "support/svg_device.h"

namespace biflect::support {
namespace {

constexpr PLINT white = 0, black = 1;
constexpr PLINT pageWidth = 900, pageHeight = 600;
constexpr std::size_t markedPoints = 40;  // shorter curves show each point as a symbol
// The legend: its text scale; its sample's length, its gap to the frame and the room
// the point symbols take, in mm; the character heights below the frame that the tick
// labels and the axis label take.
constexpr PLFLT legendScale = 0.85;
constexpr double legendSample = 9.0, legendGap = 2.0, symbolRoom = 3.0, belowAxis = 4.2;
// The mm kept clear at the page's edges, and a point's circle's radius in mm.
constexpr double pageMargin = 3.0, pointRadius = 1.2;
constexpr PLFLT headingScale = 1.1, subtitleScale = 0.85;

struct Mm {
    double x = 0, y = 0;
};

// Characters of UTF-8 text, for the width of the legend.
std::size_t characters(const std::string& text) {
    std::size_t n = 0;
    for (char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    }
    return n;
}

PLFLT characterHeight(plstream& pls) {
    PLFLT defaultHeight = 0, height = 0;
    pls.gchr(defaultHeight, height);  // mm
    return height;
}

Mm pageMm(plstream& pls) {
    PLFLT x0, x1, y0, y1;
    pls.gspa(x0, x1, y0, y1);
    return {x1 - x0, y1 - y0};
}

// The legend's box in mm: a row per curve, its sample line and its text.
Mm legendSize(plstream& pls, const Chart& chart) {
    pls.schr(0, legendScale);
    const double height = characterHeight(pls);
    pls.schr(0, 1.0);
    std::size_t widest = 0;
    for (const Curve& c : chart.curves) widest = std::max(widest, characters(c.label));
    // sans-serif characters average under 0.7 character heights across
    return {height + legendSample + height + 0.7 * height * double(widest) + height,
            height + 2.0 * height * double(chart.curves.size())};
}

struct View {
    PLFLT left, right, bottom, top;  // fractions of the page
};

// The subtitle in lines that fit `room` mm at the stream's current size: whole, or broken
// after its semicolons and commas, at the break that leaves the longer line shortest.
std::vector<std::string> subtitleLines(plstream& pls, const std::string& text, double room) {
    if (textWidthMm(pls, text) <= room) return {text};
    std::vector<std::string> best = {text};
    double bestWidth = textWidthMm(pls, text);
    for (std::size_t at = text.find_first_of(";,"); at != std::string::npos;
         at = text.find_first_of(";,", at + 1)) {
        const std::size_t next = text.find_first_not_of(' ', at + 1);
        if (next == std::string::npos) break;
        std::vector<std::string> two = {text.substr(0, at + 1), text.substr(next)};
        const double width = std::max(textWidthMm(pls, two[0]), textWidthMm(pls, two[1]));
        if (width < bestWidth) best = two, bestWidth = width;
    }
    return best;
}

// An axis title where PLplot puts it ("b" below the frame, "l" left of it, "r" right of
// it), set smaller
// when it is longer than its side of the plot area.
void axisTitle(plstream& pls, const char* side, const std::string& text) {
    PLFLT x0, x1, y0, y1;
    pls.gvpd(x0, x1, y0, y1);
    const Mm page = pageMm(pls);
    const double room = side[0] == 'b' ? (x1 - x0) * page.x : (y1 - y0) * page.y;
    const double scale = std::min(1.0, room / textWidthMm(pls, text));
    pls.schr(0, scale);
    pls.col0(black);
    // the same distance from the frame in whatever size
    pls.mtex(side, (side[0] == 'b' ? 3.2 : 5.0) / scale, 0.5, 0.5, plainText(text).c_str());
    pls.schr(0, 1.0);
}

// A small circle about each point, drawn as a line: PLplot's symbols are glyphs set on a
// text baseline, below the point they mark.
void markPoints(plstream& pls, const std::vector<PLFLT>& xs, const std::vector<PLFLT>& ys) {
    PLFLT wx0, wx1, wy0, wy1, x0, x1, y0, y1;
    pls.gvpw(wx0, wx1, wy0, wy1);
    pls.gvpd(x0, x1, y0, y1);
    const Mm page = pageMm(pls);
    const double rx = pointRadius * (wx1 - wx0) / ((x1 - x0) * page.x);
    const double ry = pointRadius * (wy1 - wy0) / ((y1 - y0) * page.y);
    constexpr int sides = 16;
    pls.lsty(1);
    pls.width(1);
    for (std::size_t i = 0; i < xs.size(); ++i) {
        PLFLT cx[sides + 1], cy[sides + 1];
        for (int k = 0; k <= sides; ++k) {
            const double t = 2 * 3.14159265358979 * k / sides;
            cx[k] = xs[i] + rx * std::cos(t);
            cy[k] = ys[i] + ry * std::sin(t);
        }
        pls.line(sides + 1, cx, cy);
    }
}

void drawLegend(plstream& pls, const Chart& chart, const View& view, LegendPlace place) {
    const Mm size = legendSize(pls, chart);
    const Mm page = pageMm(pls);
    const double w = size.x / page.x, h = size.y / page.y;
    const double gx = legendGap / page.x, gy = legendGap / page.y;
    const bool right = place == LegendPlace::TopRight || place == LegendPlace::BottomRight;
    const bool top = place == LegendPlace::TopRight || place == LegendPlace::TopLeft;
    double x0 = right ? view.right - gx - w : view.left + gx;
    double y0 = top ? view.top - gy - h : view.bottom + gy;
    if (place == LegendPlace::Outside) {
        // under the tick labels and the axis label
        x0 = view.left;
        y0 = view.bottom - belowAxis * characterHeight(pls) / page.y - h;
    }
    pls.vpor(x0, x0 + w, y0, y0 + h);
    pls.wind(0, 1, 0, 1);
    PLFLT bx[] = {0, 1, 1, 0};
    PLFLT by[] = {0, 0, 1, 1};
    pls.col0(white);
    pls.fill(4, bx, by);
    pls.col0(black);
    pls.box("bc", 0, 0, "bc", 0, 0);
    pls.schr(0, legendScale);
    const double height = characterHeight(pls);
    for (std::size_t i = 0; i < chart.curves.size(); ++i) {
        const Curve& c = chart.curves[i];
        const double yc = 1 - (0.5 * height + 2.0 * height * (double(i) + 0.5)) / size.y;
        const double sx0 = height / size.x, sx1 = sx0 + legendSample / size.x;
        pls.col0(c.colour);
        pls.lsty(c.style);
        pls.width(1.5);
        pls.join(sx0, yc, sx1, yc);
        pls.lsty(1);
        pls.width(1);
        pls.col0(black);
        pls.ptex(sx1 + height / size.x, yc, 1, 0, 0, plainText(c.label).c_str());
    }
    pls.schr(0, 1.0);
}

}  // namespace

std::string drawChart(const Chart& chart, const std::string& name) {
    SvgFigure figure(name);
    figure.open(pageWidth, pageHeight);
    plstream& pls = figure.stream();
    // the titles centred over the plot area and fitted to the page's width, the subtitle
    // on two lines where one is too long
    // a second scale takes the right side as the first takes the left
    View view{0.1, chart.rightCurves.empty() ? 0.95 : 0.9, 0.12, 0.84};
    const double centre = pageMm(pls).x * (view.left + view.right) / 2;
    const double room = 2 * (std::min(centre, pageMm(pls).x - centre) - pageMargin);
    pls.schr(0, headingScale);
    const double heading =
        headingScale * std::min(1.0, room / std::max(1e-9, textWidthMm(pls, chart.title)));
    pls.schr(0, subtitleScale);
    std::vector<std::string> subtitle = subtitleLines(pls, chart.subtitle, room);
    double subtitleSize = subtitleScale;
    for (const std::string& line : subtitle)
        subtitleSize =
            std::min(subtitleSize, subtitleScale * room / std::max(1e-9, textWidthMm(pls, line)));
    pls.schr(0, 1.0);
    view.top -= 0.04 * double(subtitle.size() - 1);
    pls.vpor(view.left, view.right, view.bottom, view.top);

    double xLow = 1e300, xHigh = -1e300;
    // the range of the curves' levels, with a margin
    auto levels = [&](const std::vector<Curve>& curves, double floor, double& low, double& high) {
        low = 1e300, high = -1e300;
        for (const Curve& c : curves) {
            for (std::size_t i = 0; i < c.x.size(); ++i) {
                if (!std::isfinite(c.x[i]) || !std::isfinite(c.y[i])) continue;
                xLow = std::min(xLow, c.x[i]);
                xHigh = std::max(xHigh, c.x[i]);
                const double y = std::max(c.y[i], floor);
                low = std::min(low, y);
                high = std::max(high, y);
            }
        }
        if (low > high) low = 0, high = 1;
        if (high - low < 1e-12) low -= 1, high += 1;
        const double margin = 0.05 * (high - low);
        low -= margin;
        high += margin;
    };
    double yLow, yHigh, rLow = 0, rHigh = 1;
    levels(chart.curves, chart.yFloor, yLow, yHigh);
    const bool right = !chart.rightCurves.empty();
    if (right) levels(chart.rightCurves, -1e300, rLow, rHigh);
    if (xLow > xHigh) xLow = 0, xHigh = 1;
    if (xHigh - xLow < 1e-12) xLow -= 1, xHigh += 1;

    // the curves as drawn, in fractions of the plot area, for the legend to keep clear of
    std::vector<std::vector<AreaPoint>> lines;
    auto trace = [&](const std::vector<Curve>& curves, double floor, double low, double high) {
        for (const Curve& c : curves) {
            lines.emplace_back();
            for (std::size_t i = 0; i < c.x.size(); ++i) {
                if (!std::isfinite(c.x[i]) || !std::isfinite(c.y[i])) continue;
                lines.back().push_back({(c.x[i] - xLow) / (xHigh - xLow),
                                        (std::max(c.y[i], floor) - low) / (high - low)});
            }
        }
    };
    trace(chart.curves, chart.yFloor, yLow, yHigh);
    trace(chart.rightCurves, -1e300, rLow, rHigh);
    // the legend names the curves of both scales
    Chart legend = chart;
    legend.curves.insert(legend.curves.end(), chart.rightCurves.begin(), chart.rightCurves.end());
    LegendPlace place = LegendPlace::TopRight;
    if (!legend.curves.empty()) {
        const Mm size = legendSize(pls, legend);
        PLFLT vx0, vx1, vy0, vy1;
        pls.gvpd(vx0, vx1, vy0, vy1);
        const Mm page = pageMm(pls);
        const Mm area{page.x * (vx1 - vx0), page.y * (vy1 - vy0)};
        place = placeLegend(lines, (size.x + legendGap + symbolRoom) / area.x,
                            (size.y + legendGap + symbolRoom) / area.y);
        if (place == LegendPlace::Outside) {
            view.bottom += (size.y + legendGap) / page.y;
            pls.vpor(view.left, view.right, view.bottom, view.top);
        }
    }

    pls.wind(xLow, xHigh, yLow, yHigh);
    pls.col0(black);
    pls.box("bcnstg", 0, 0, right ? "bnstvg" : "bcnstvg", 0, 0);
    axisTitle(pls, "b", chart.xLabel);
    axisTitle(pls, "l", chart.yLabel);
    // mtex's distances are in the current character height; these are in the default one
    pls.schr(0, subtitleSize);
    double disp = 1.4 * subtitleScale;
    for (auto line = subtitle.rbegin(); line != subtitle.rend(); ++line) {
        pls.mtex("t", disp / subtitleSize, 0.5, 0.5, plainText(*line).c_str());
        disp += 1.6 * subtitleScale;
    }
    disp += 3.2 * headingScale - 1.4 * subtitleScale - 1.6 * subtitleScale;
    pls.schr(0, heading);
    pls.mtex("t", disp / heading, 0.5, 0.5, plainText(chart.title).c_str());
    pls.schr(0, 1.0);

    auto draw = [&](const std::vector<Curve>& curves, double floor) {
        for (const Curve& c : curves) {
            std::vector<PLFLT> xs, ys;
            for (std::size_t i = 0; i < c.x.size(); ++i) {
                if (!std::isfinite(c.x[i]) || !std::isfinite(c.y[i])) continue;
                xs.push_back(c.x[i]);
                ys.push_back(std::max(c.y[i], floor));
            }
            pls.col0(c.colour);
            pls.lsty(c.style);
            pls.width(1.5);
            if (xs.size() >= 2) pls.line(PLINT(xs.size()), xs.data(), ys.data());
            if (c.points && xs.size() <= markedPoints) markPoints(pls, xs, ys);
        }
    };
    // the palette's purple lent to the shades, made a translucent red, and given back
    constexpr PLINT shadeColour = 7;
    pls.scol0a(shadeColour, 214, 39, 40, 0.35);
    for (const Shade& shade : chart.shades) {
        std::vector<PLFLT> xs(shade.x.begin(), shade.x.end());
        std::vector<PLFLT> ys;
        for (double y : shade.high) ys.push_back(std::max(y, chart.yFloor));
        for (std::size_t i = shade.x.size(); i-- > 0;) {
            xs.push_back(shade.x[i]);
            ys.push_back(std::max(shade.low[i], chart.yFloor));
        }
        pls.col0(shadeColour);
        if (xs.size() >= 3) pls.fill(PLINT(xs.size()), xs.data(), ys.data());
    }
    pls.scol0a(shadeColour, 148, 103, 189, 1.0);
    draw(chart.curves, chart.yFloor);
    if (right) {
        pls.wind(xLow, xHigh, rLow, rHigh);
        pls.col0(black);
        pls.lsty(1);
        pls.width(1);
        pls.box("", 0, 0, "cmstv", 0, 0);
        axisTitle(pls, "r", chart.rightLabel);
        draw(chart.rightCurves, -1e300);
    }
    pls.lsty(1);
    pls.width(1);
    if (!legend.curves.empty()) drawLegend(pls, legend, view, place);
    return figure.finish();
}

namespace {

// The most room a waterfall's names take, as a fraction of the page's width.
constexpr double namesMost = 0.5;

// A filled bar from x0 to x1 over [y0, y1], outlined.
void bar(plstream& pls, double x0, double x1, double y0, double y1, PLINT colour) {
    PLFLT xs[] = {x0, x1, x1, x0}, ys[] = {y0, y0, y1, y1};
    pls.col0(colour);
    pls.fill(4, xs, ys);
    PLFLT ox[] = {x0, x1, x1, x0, x0}, oy[] = {y0, y0, y1, y1, y0};
    pls.col0(black);
    pls.line(5, ox, oy);
}

}  // namespace

std::string drawWaterfall(const Waterfall& w, const std::string& name) {
    support::SvgFigure figure(name);
    figure.open(pageWidth, pageHeight);
    plstream& pls = figure.stream();
    const Mm page = pageMm(pls);
    const std::size_t rows = w.steps.size() + 2;
    std::vector<std::string> names{w.startLabel}, values{formatted("%.2f dBi", w.start)};
    std::vector<double> levels{w.start};
    for (const WaterfallStep& step : w.steps) {
        names.push_back(step.label);
        // no sign on a factor that rounds to nothing
        const double db = std::fabs(step.db) < 5e-4 ? 0 : step.db;
        values.push_back(std::isfinite(db) ? formatted(db == 0 ? "%.3f dB" : "%+.3f dB", db)
                                           : "none left");
        levels.push_back(levels.back() + (std::isfinite(step.db) ? step.db : 0));
    }
    names.push_back(w.endLabel);
    values.push_back(formatted("%.2f dBi", levels.back()));

    // the text's size: every row's name and value at most a row high, the names within
    // their share of the page
    View view{0.1, 0.86, 0.12, 0.86};
    const double rowMm = (view.top - view.bottom) * page.y / double(rows);
    double scale = std::min(0.85, rowMm / (1.7 * characterHeight(pls)));
    pls.schr(0, scale);
    double widestName = 0, widestValue = 0;
    for (const std::string& n : names) widestName = std::max(widestName, textWidthMm(pls, n));
    for (const std::string& v : values) widestValue = std::max(widestValue, textWidthMm(pls, v));
    const double gap = characterHeight(pls);
    if (widestName + 2 * gap > namesMost * page.x) {
        const double shrink = namesMost * page.x / (widestName + 2 * gap);
        scale *= shrink;
        widestName *= shrink;
        widestValue *= shrink;
    }
    view.left = (widestName + gap + pageMargin) / page.x;
    view.right = 1 - (widestValue + gap + pageMargin) / page.x;
    pls.schr(0, 1.0);
    pls.vpor(view.left, view.right, view.bottom, view.top);

    double low = *std::min_element(levels.begin(), levels.end());
    double high = *std::max_element(levels.begin(), levels.end());
    const double span = std::max(high - low, 1.0);
    low -= 0.25 * span;
    high += 0.05 * span;
    pls.wind(low, high, 0, double(rows));
    pls.col0(black);
    pls.box("bcnstg", 0, 0, "bc", 0, 0);
    axisTitle(pls, "b", "Level (dBi)");

    // the heading and the subtitle over the frame, fitted to its width
    const double room = (view.right - view.left) * page.x;
    pls.schr(0, subtitleScale);
    const double subtitleSize =
        subtitleScale * std::min(1.0, room / std::max(1e-9, textWidthMm(pls, w.subtitle)));
    pls.schr(0, subtitleSize);
    pls.mtex("t", 1.4 * subtitleScale / subtitleSize, 0.5, 0.5, plainText(w.subtitle).c_str());
    pls.schr(0, headingScale);
    const double heading =
        headingScale * std::min(1.0, room / std::max(1e-9, textWidthMm(pls, w.title)));
    pls.schr(0, heading);
    pls.mtex("t", (3.2 * headingScale + 0.3) / heading, 0.5, 0.5, plainText(w.title).c_str());

    for (std::size_t i = 0; i < rows; ++i) {
        const double top = double(rows - i) - 0.2, bottom = double(rows - i - 1) + 0.2;
        if (i == 0 || i + 1 == rows) {
            bar(pls, low, levels[i == 0 ? 0 : rows - 2], bottom, top, 2);
        } else {
            const double from = levels[i - 1], to = levels[i];
            bar(pls, std::min(from, to), std::max(from, to), bottom, top, to < from ? 3 : 4);
            // the level carried down from the row above
            PLFLT xs[] = {from, from}, ys[] = {top, top + 0.4};
            pls.lsty(2);
            pls.line(2, xs, ys);
            pls.lsty(1);
        }
        const double at = (double(rows - i) - 0.5) / double(rows);
        pls.schr(0, scale);
        pls.col0(black);
        pls.mtex("lv", 0.8, at, 1.0, plainText(names[i]).c_str());
        pls.mtex("rv", 0.8, at, 0.0, plainText(values[i]).c_str());
        pls.schr(0, 1.0);
    }
    return figure.finish();
}

}  // namespace biflect::support
