#include "biflect-diffraction/figures.h"

#include <plplot/plstream.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "support/svg_device.h"

namespace biflect::tools::diffraction {
namespace {

constexpr PLINT black = 1;
constexpr PLINT pageWidth = 900, pageHeight = 600;

using support::plainText;

}  // namespace

std::string drawChart(const Chart& chart, const std::string& name) {
    support::SvgFigure figure(name);
    figure.open(pageWidth, pageHeight);
    plstream& pls = figure.stream();
    pls.vpor(0.1, 0.95, 0.12, 0.84);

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
    pls.wind(xLow, xHigh, yLow - margin, yHigh + margin);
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
        if (xs.size() <= 40) pls.poin(PLINT(xs.size()), xs.data(), ys.data(), 4);
    }
    pls.lsty(1);
    pls.width(1);

    const std::size_t n = chart.curves.size();
    std::vector<PLINT> options(n, PL_LEGEND_LINE), colours(n), styles(n), zeros(n, 0);
    std::vector<PLFLT> widths(n, 1.5), ones(n, 1.0);
    std::vector<std::string> texts(n);
    std::vector<const char*> textPointers(n), symbols(n, "");
    for (std::size_t i = 0; i < n; ++i) {
        texts[i] = plainText(chart.curves[i].label);
        textPointers[i] = texts[i].c_str();
        colours[i] = chart.curves[i].colour;
        styles[i] = chart.curves[i].style;
    }
    PLFLT width = 0, height = 0;
    pls.schr(0, 0.85);
    pls.legend(&width, &height, PL_LEGEND_BACKGROUND | PL_LEGEND_BOUNDING_BOX,
               (chart.legendBelow ? PL_POSITION_BOTTOM | PL_POSITION_LEFT
                                  : PL_POSITION_TOP | PL_POSITION_RIGHT) |
                   PL_POSITION_INSIDE,
               0.02, 0.03, 0.06, 0, black, 1, 0, 0, PLINT(n), options.data(), 1.0, 1.0, 1.6, 0.0,
               colours.data(), textPointers.data(), zeros.data(), zeros.data(), ones.data(),
               widths.data(), colours.data(), styles.data(), widths.data(), colours.data(),
               ones.data(), zeros.data(), symbols.data());
    pls.schr(0, 1.0);
    return figure.finish();
}

}  // namespace biflect::tools::diffraction
