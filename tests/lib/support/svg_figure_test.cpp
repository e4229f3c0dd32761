#include "support/svg_device.h"

#include <gtest/gtest.h>
#include <plplot/plstream.h>

#include <cmath>
#include <cstdio>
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

// PLplot warns on standard error and draws on: the warning is the figure's error, and
// nothing reaches the terminal.
TEST(SvgFigure, PlplotsWarningsAreTheFiguresErrorNotTheTerminals) {
    testing::internal::CaptureStderr();
    const std::string error = errorOf([] {
        SvgFigure figure("out/e.svg");
        figure.open(300, 200);
        figure.stream().vpor(0.1, 0.9, 0.1, 0.9);
        figure.stream().wind(1e30, 1e30 + 1, 0, 1);  // no width in double precision
        figure.finish();
    });
    const std::string terminal = testing::internal::GetCapturedStderr();
    EXPECT_EQ("cannot draw \"out/e.svg\": PLplot: plwind: Invalid window limits in x.", error);
    EXPECT_EQ("", terminal);
    // standard error is given back: what is written after the figure shows
    testing::internal::CaptureStderr();
    std::fputs("after\n", stderr);
    EXPECT_EQ("after\n", testing::internal::GetCapturedStderr());
}

// A text turned by a direction that is not a number: PLplot writes "nan" into the
// figure and says nothing.
TEST(SvgFigure, CoordinatesThatAreNotNumbersFailTheFigure) {
    EXPECT_EQ("cannot draw \"out/f.svg\": a coordinate is not a finite number", errorOf([] {
                  SvgFigure figure("out/f.svg");
                  figure.open(300, 200);
                  plstream& pls = figure.stream();
                  pls.vpor(0.1, 0.9, 0.1, 0.9);
                  pls.wind(0, 1, 0, 1);
                  pls.ptex(0.5, 0.5, std::nan(""), 0, 0, "turned");
                  figure.finish();
              }));
}

TEST(FiniteCoordinates, EveryAttributeLooked) {
    const struct {
        const char* svg;
        bool finite;
    } cases[] = {
        {"<text x=\"1.5\" y=\"-2e-3\" text-anchor=\"middle\">&#x6e;&#x61;&#x6e;</text>", true},
        {"<polyline points=\"1,2 3,4\" stroke-linejoin=\"round\"/>", true},
        {"<polyline points=\"1,2 nan,4\"/>", false},
        {"<polyline points=\"1,2 -nan,4\"/>", false},
        {"<text transform=\"matrix(1 0 0 -1 inf 3)\">a</text>", false},
        {"<rect width=\"-INF\"/>", false},
        {"<rect width=\"NaN\"/>", false},
        // the text itself is not a coordinate
        {"<text x=\"1\">nan inf</text>", true},
    };
    for (const auto& c : cases) EXPECT_EQ(c.finite, finiteCoordinates(c.svg)) << c.svg;
}

// The widths the layout of a figure reckons with, at PLplot's default character height
// of 5.2916 mm (15 points): DejaVu Sans sets its digits 1303/2048 em wide, in a font of
// 4/3 the character height.
TEST(SvgFigure, TextWidthInTheDevicesFont) {
    SvgFigure figure("out/g.svg");
    figure.open(900, 600);
    plstream& pls = figure.stream();
    PLFLT defaultHeight = 0, height = 0;
    pls.gchr(defaultHeight, height);
    EXPECT_NEAR(15 * 25.4 / 72, height, 1e-3);
    EXPECT_NEAR(4.0 / 3.0 * height, fontSizeMm(pls), 1e-12);
    EXPECT_NEAR(10 * 1303.0 / 2048 * 4.0 / 3.0 * height, textWidthMm(pls, "0123456789"), 1e-9);
    pls.schr(0, 0.5);
    EXPECT_NEAR(0.5 * 4.0 / 3.0 * height, fontSizeMm(pls), 1e-12);
    const std::string svg = figure.finish();
    EXPECT_NE(std::string::npos, svg.find("</svg>"));
}

}  // namespace
}  // namespace biflect
