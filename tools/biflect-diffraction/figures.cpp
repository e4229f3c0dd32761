#include "biflect-diffraction/figures.h"

#include <plplot/plstream.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "support/legend.h"
#include "support/svg_device.h"

namespace biflect::tools::diffraction {
namespace {

constexpr PLINT white = 0, black = 1;
constexpr PLINT pageWidth = 900, pageHeight = 600;
constexpr std::size_t markedPoints = 40;  // shorter curves show each point as a symbol
// The legend: its text scale; its sample's length, its gap to the frame and the room
// the point symbols take, in mm; the character heights below the frame that the tick
// labels and the axis label take.
constexpr PLFLT legendScale = 0.85;
constexpr double legendSample = 9.0, legendGap = 2.0, symbolRoom = 3.0, belowAxis = 4.2;

using support::plainText;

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

void drawLegend(plstream& pls, const Chart& chart, const View& view, support::LegendPlace place) {
    const Mm size = legendSize(pls, chart);
    const Mm page = pageMm(pls);
    const double w = size.x / page.x, h = size.y / page.y;
    const double gx = legendGap / page.x, gy = legendGap / page.y;
    using support::LegendPlace;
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
    support::SvgFigure figure(name);
    figure.open(pageWidth, pageHeight);
    plstream& pls = figure.stream();
    View view{0.1, 0.95, 0.12, 0.84};
    pls.vpor(view.left, view.right, view.bottom, view.top);

    double xLow = 1e300, xHigh = -1e300, yLow = 1e300, yHigh = -1e300;
    for (const Curve& c : chart.curves) {
        for (std::size_t i = 0; i < c.x.size(); ++i) {
            if (!std::isfinite(c.y[i])) continue;
            xLow = std::min(xLow, c.x[i]);
            xHigh = std::max(xHigh, c.x[i]);
            double y = std::max(c.y[i], chart.yFloor);
            yLow = std::min(yLow, y);
            yHigh = std::max(yHigh, y);
        }
    }
    if (xLow > xHigh) xLow = 0, xHigh = 1, yLow = 0, yHigh = 1;
    if (xHigh - xLow < 1e-12) xLow -= 1, xHigh += 1;
    if (yHigh - yLow < 1e-12) yLow -= 1, yHigh += 1;
    const double margin = 0.05 * (yHigh - yLow);
    yLow -= margin;
    yHigh += margin;

    // the curves as drawn, in fractions of the plot area, for the legend to keep clear of
    std::vector<std::vector<support::AreaPoint>> lines;
    for (const Curve& c : chart.curves) {
        lines.emplace_back();
        for (std::size_t i = 0; i < c.x.size(); ++i) {
            if (!std::isfinite(c.y[i])) continue;
            lines.back().push_back({(c.x[i] - xLow) / (xHigh - xLow),
                                    (std::max(c.y[i], chart.yFloor) - yLow) / (yHigh - yLow)});
        }
    }
    support::LegendPlace place = support::LegendPlace::TopRight;
    if (!chart.curves.empty()) {
        const Mm size = legendSize(pls, chart);
        PLFLT vx0, vx1, vy0, vy1;
        pls.gvpd(vx0, vx1, vy0, vy1);
        const Mm page = pageMm(pls);
        const Mm area{page.x * (vx1 - vx0), page.y * (vy1 - vy0)};
        place = support::placeLegend(lines, (size.x + legendGap + symbolRoom) / area.x,
                                     (size.y + legendGap + symbolRoom) / area.y);
        if (place == support::LegendPlace::Outside) {
            view.bottom += (size.y + legendGap) / page.y;
            pls.vpor(view.left, view.right, view.bottom, view.top);
        }
    }

    pls.wind(xLow, xHigh, yLow, yHigh);
    pls.col0(black);
    pls.box("bcnstg", 0, 0, "bcnstvg", 0, 0);
    pls.lab(plainText(chart.xLabel).c_str(), plainText(chart.yLabel).c_str(), "");
    pls.schr(0, 1.1);
    pls.mtex("t", 3.2, 0.5, 0.5, plainText(chart.title).c_str());
    pls.schr(0, 0.85);
    pls.mtex("t", 1.4, 0.5, 0.5, plainText(chart.subtitle).c_str());
    pls.schr(0, 1.0);

    for (const Curve& c : chart.curves) {
        std::vector<PLFLT> xs, ys;
        for (std::size_t i = 0; i < c.x.size(); ++i) {
            if (!std::isfinite(c.y[i])) continue;
            xs.push_back(c.x[i]);
            ys.push_back(std::max(c.y[i], chart.yFloor));
        }
        pls.col0(c.colour);
        pls.lsty(c.style);
        pls.width(1.5);
        if (xs.size() >= 2) pls.line(PLINT(xs.size()), xs.data(), ys.data());
        if (xs.size() <= markedPoints) pls.poin(PLINT(xs.size()), xs.data(), ys.data(), 4);
    }
    pls.lsty(1);
    pls.width(1);
    if (!chart.curves.empty()) drawLegend(pls, chart, view, place);
    return figure.finish();
}

}  // namespace biflect::tools::diffraction
