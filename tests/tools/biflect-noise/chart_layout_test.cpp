// The charts of biflect-noise as its run builds them, over curves of the shapes a run
// gives (closed forms here): no text overlaps another or leaves the page.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "biflect-noise/figures.h"
#include "support/figure_text.h"

namespace biflect::tools::noise {
namespace {

constexpr double pi = 3.14159265358979;

std::string faultsOf(const std::string& svg) {
    std::string text;
    for (const std::string& fault : support::layoutFaults(support::figureTexts(svg)))
        text += "\n  " + fault;
    return text;
}

// `n` elevations from 5 to 90 degrees: the sky's and ground's share falling as 1/sin.
ElevationCurves elevations(int n) {
    ElevationCurves c;
    for (int i = 0; i < n; ++i) {
        const double e = n == 1 ? 30 : 5 + 85.0 * i / (n - 1);
        const double m = 1 / std::sin(e * pi / 180);
        c.elevation.push_back(e);
        c.mainBeam.push_back(3 + 2 * m);
        c.feedSpill.push_back(1 + 8 * std::exp(-e / 20));
        c.subSpill.push_back(4 - 1.5 * std::cos(e * pi / 180));
        c.loss.push_back(33.4);
        c.receiver.push_back(50);
        c.gOverT.push_back(28.2 - 10 * std::log10(1 + 0.05 * m));
    }
    return c;
}

// A pattern of 46 dBi on the axis falling to -40 dBi behind, with spills of -5 and -10 dBi.
SphereCurves sphere(int n) {
    SphereCurves c;
    for (int i = 0; i < n; ++i) {
        const double a = 180.0 * i / (n - 1);
        const double x = pi * 85 * std::sin(a * pi / 180);
        const double field = x < 1e-9 ? 1 : 2 * std::cyl_bessel_j(1.0, x) / x;
        const double main = 46 + 20 * std::log10(std::max(std::fabs(field), 1e-4));
        c.angle.push_back(a);
        c.ePlane.push_back(std::max(main, -40.0 + 30 * std::exp(-std::pow((a - 40) / 20, 2))));
        c.hPlane.push_back(c.ePlane.back() + 0.5);
        c.feedSpill.push_back(a < 50 ? -10 + 10 * std::exp(-std::pow((a - 40) / 10, 2)) : NAN);
        c.subSpill.push_back(a >= 50 && a < 120 ? -25 + 20 * (a - 50) / 70 : NAN);
    }
    return c;
}

TEST(ChartLayout, EveryChartOfARun) {
    const struct {
        const char* name;
        support::Chart chart;
    } cases[] = {
        {"temperatures, 18 elevations", temperatureChart(elevations(18), 10, 0)},
        {"temperatures with a loss, 91", temperatureChart(elevations(91), 12.5, 0.5)},
        {"temperatures, one elevation", temperatureChart(elevations(1), 0.75, 3)},
        {"sphere at 5 degrees", sphereChart(sphere(1069), 10, 5, 46)},
        {"sphere at the horizon", sphereChart(sphere(361), 12.5, 0, 52.3)},
        {"sphere at the zenith", sphereChart(sphere(361), 3, 90, 35)},
    };
    for (const auto& c : cases) {
        const std::string svg = support::drawChart(c.chart, "c.svg");
        const std::string faults = faultsOf(svg);
        EXPECT_TRUE(faults.empty()) << c.name << faults;
    }
}

}  // namespace
}  // namespace biflect::tools::noise
