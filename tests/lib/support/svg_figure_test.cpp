#include "support/svg_device.h"

#include <gtest/gtest.h>
#include <plplot/plstream.h>

#include <string>

// PLplot's own error exit and abort, as its drawing functions call them; not in its
// public header.
extern "C" void plexit(const char* message);
extern "C" void plabort(const char* message);

namespace biflect {
using namespace biflect::support;
namespace {

std::string frame(SvgFigure& figure) {
    figure.open(300, 200);
    plstream& pls = figure.stream();
    pls.vpor(0.1, 0.9, 0.1, 0.9);
    pls.wind(0, 1, 0, 1);
    pls.box("bc", 0, 0, "bc", 0, 0);
    return figure.finish();
}

// What a figure threw, or "" when it threw nothing.
template <class Draw>
std::string errorOf(Draw draw) {
    try {
        draw();
    } catch (const FigureError& error) {
        return error.what();
    }
    return "";
}

TEST(SvgFigure, DrawsAWholeDocumentIntoMemory) {
    ASSERT_TRUE(svgDeviceAvailable());
    SvgFigure figure("out/frame.svg");
    const std::string svg = frame(figure);
    EXPECT_EQ(0u, svg.find("<?xml"));
    EXPECT_EQ("</svg>\n", svg.substr(svg.size() - 7));
    // the same drawing, the same text
    SvgFigure again("out/other.svg");
    EXPECT_EQ(svg, frame(again));
}

TEST(SvgFigure, PlplotsErrorExitIsAnErrorNamingTheFile) {
    EXPECT_EQ("cannot draw \"out/a.svg\": PLplot: it went wrong", errorOf([] {
                  SvgFigure figure("out/a.svg");
                  figure.open(300, 200);
                  plexit("it went wrong\n");
              }));
    // the program goes on, and draws its next figure
    SvgFigure next("out/b.svg");
    EXPECT_NE(std::string::npos, frame(next).find("</svg>"));
}

TEST(SvgFigure, AnOperationPlplotAbortsFailsTheFigure) {
    EXPECT_EQ("cannot draw \"out/c.svg\": PLplot: first", errorOf([] {
                  SvgFigure figure("out/c.svg");
                  figure.open(300, 200);
                  plabort("first");
                  plabort("second");
                  figure.finish();
              }));
    SvgFigure next("out/d.svg");
    EXPECT_EQ("", errorOf([&] { frame(next); }));
}

}  // namespace
}  // namespace biflect
