// The charts of biflect-shape as its run builds them, for designs of each form, feed and
// law with coarse tables: no text overlaps another or leaves the page.
#include <gtest/gtest.h>

#include <string>

#include "biflect-shape/figures.h"
#include "support/figure_text.h"

namespace biflect::tools::shape {
namespace {

// Puts each layout fault on its own indented line, so a failure lists them all; the result is
// empty when the chart has no faults.
std::string faultsOf(const std::string& svg) {
    std::string text;
    for (const std::string& fault : support::layoutFaults(support::figureTexts(svg)))
        text += "\n  " + fault;
    return text;
}

// The two cases cover both forms, both feed models and two aperture laws, and the second also
// draws with an empty unit.
TEST(ChartLayout, EveryChartOfARun) {
    const struct {
        const char* name;
        shaping::Form form;
        FeedModel feed;
        shaping::ApertureLaw law;
        const char* unit;
    } cases[] = {
        {"Cassegrain, uniform", shaping::Form::Cassegrain, CosQFeed{60, -10}, shaping::UniformLaw{},
         "in"},
        {"Gregorian, pedestal, no unit", shaping::Form::Gregorian, GaussianFeed{-12, 30},
         shaping::PedestalLaw{-12, 2}, ""},
    };
    for (const auto& c : cases) {
        shaping::ShapingInput in;
        in.diameter = 100;
        in.subDiameter = 10;
        in.subAngle = 30;
        in.focalRatio = 0.3;
        in.form = c.form;
        in.feed = c.feed;
        in.law = c.law;
        in.rho0 = 5;
        // 41 points keeps the tables coarse.
        in.points = 41;
        const shaping::ShapedDesign d = shaping::shapeDesign(in);
        // The charts need a design that shapeDesign accepted; the refusal is printed otherwise.
        ASSERT_TRUE(d.ok()) << c.name << ": " << d.refusal;
        for (const Chart& chart :
             {profilesChart(d, c.unit), mappingChart(d, c.unit), apertureChart(d, c.unit)}) {
            // Each of the run's three charts is drawn to SVG text, and its text boxes are checked
            // for overlap and for leaving the page.
            const std::string faults = faultsOf(drawChart(chart, "c.svg"));
            EXPECT_TRUE(faults.empty()) << c.name << ", " << chart.title << faults;
        }
    }
}

}  // namespace
}  // namespace biflect::tools::shape
