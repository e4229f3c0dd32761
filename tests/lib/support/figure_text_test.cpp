#include "support/figure_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace biflect {
using namespace biflect::support;
namespace {

// DejaVu Sans's digits are tabular, 1303 units of 2048 each.
constexpr double digit = 1303.0 / 2048.0;

TEST(TextAdvance, WidthsOfTheFont) {
    const struct {
        const char* text;
        double ems;
    } cases[] = {
        {"", 0},
        {"0", digit},
        {"0123456789", 10 * digit},
        {"-1.5", (739.0 + 1303 + 651 + 1303) / 2048},
        {"\u00b0", 0.5},             // the degree sign, half an em
        {"\u4e2d", 1.0},             // a character the table lacks: one em
        {"\xff", 1.0},               // a byte that is not UTF-8: one em
        {"WWW", 3 * 2025.0 / 2048},  // the widest letter
        {"iii", 3 * 569.0 / 2048},   // and one of the narrowest
    };
    for (const auto& c : cases) EXPECT_NEAR(c.ems, textAdvance(c.text), 1e-12) << c.text;
}

// A page as the svg device writes one: its y axis turned up by the group around
// everything, and each text turned back by its own transform.
std::string page(const std::string& texts) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\"\n"
           "        \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"200pt\"\n"
           "  height=\"100pt\" viewBox=\"0 0 200 100\">\n"
           "  <rect x=\"0\" y=\"0\" width=\"200\" height=\"100\" fill=\"#FFFFFF\"/>\n"
           "  <g transform=\"matrix(1 0 0 -1 0 100)\">\n"
           "    <g clip-path=\"url(#text-clipping0)\">\n" +
           texts + "    </g>\n  </g>\n</svg>\n";
}

// One text of font size 10 with its baseline 3 below the point (x, y) of the upward
// page, turned by (a, b) = (cos, sin) of its angle.
std::string text(double x, double y, const std::string& anchor, const std::string& content,
                 double a = 1, double b = 0) {
    char transform[160];
    std::snprintf(transform, sizeof transform, "matrix(%f %f %f %f %f %f)", a, b, b, -a, x, y);
    return "<text dominant-baseline=\"no-change\" font-size=\"10\" transform=\"" +
           std::string(transform) + "\" text-anchor=\"" + anchor +
           "\" x=\"0\" y=\"3\"><tspan font-family=\"sans-serif\">" + content + "</tspan></text>\n";
}

struct Box {
    double left, top, right, bottom;  // of the page, y down
};

Box boxOf(const TextBox& t) {
    Box b{1e300, 1e300, -1e300, -1e300};
    for (const PagePoint& c : t.corners) {
        b.left = std::min(b.left, c.x);
        b.right = std::max(b.right, c.x);
        b.top = std::min(b.top, c.y);
        b.bottom = std::max(b.bottom, c.y);
    }
    return b;
}

// The text "00" (12.72 wide at size 10) about the point (50, 60) of the upward page, that
// is (50, 40) of the page: its baseline 3 below, ascent 7.6 above that, descent 2.4 below.
TEST(FigureTexts, AnchorsAndTurns) {
    const double w = 2 * digit * 10;
    const double ascent = 10 * fontAscent, descent = 10 * fontDescent;
    const struct {
        const char* name;
        std::string svg;
        Box box;
    } cases[] = {
        {"start", text(50, 60, "start", "&#x30;&#x30;"), {50, 43 - ascent, 50 + w, 43 + descent}},
        {"middle",
         text(50, 60, "middle", "&#x30;&#x30;"),
         {50 - w / 2, 43 - ascent, 50 + w / 2, 43 + descent}},
        {"end", text(50, 60, "end", "00"), {50 - w, 43 - ascent, 50, 43 + descent}},
        // turned a quarter left, as a y-axis label: it reads upward, its baseline 3 to
        // the right of the point
        {"upward", text(50, 60, "start", "00", 0, 1), {53 - ascent, 40 - w, 53 + descent, 40}},
        {"upward, middle",
         text(50, 60, "middle", "00", 0, 1),
         {53 - ascent, 40 - w / 2, 53 + descent, 40 + w / 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FigureTexts texts = figureTexts(page(c.svg));
        ASSERT_EQ("", texts.error);
        EXPECT_EQ(200, texts.width);
        EXPECT_EQ(100, texts.height);
        ASSERT_EQ(1u, texts.boxes.size());
        EXPECT_EQ("00", texts.boxes[0].text);
        const Box b = boxOf(texts.boxes[0]);
        EXPECT_NEAR(c.box.left, b.left, 1e-4);
        EXPECT_NEAR(c.box.right, b.right, 1e-4);
        EXPECT_NEAR(c.box.top, b.top, 1e-4);
        EXPECT_NEAR(c.box.bottom, b.bottom, 1e-4);
    }
}

TEST(FigureTexts, TspansReferencesAndBlanks) {
    const std::string svg = page(
        "<text font-size=\"10\" transform=\"matrix(1 0 0 -1 10 50)\" x=\"0\" y=\"0\">"
        "<tspan>0</tspan><tspan font-size=\"20\">&#x30;<tspan>0</tspan></tspan>&amp;</text>\n"
        "<text font-size=\"10\" transform=\"matrix(1 0 0 -1 10 20)\"><tspan>&#x20; </tspan>"
        "</text>\n");
    const FigureTexts texts = figureTexts(svg);
    ASSERT_EQ("", texts.error);
    // the blank text shows nothing and is left out
    ASSERT_EQ(1u, texts.boxes.size());
    EXPECT_EQ("000&", texts.boxes[0].text);
    const Box b = boxOf(texts.boxes[0]);
    EXPECT_NEAR(10 + (10 + 20 + 20) * digit + 10 * 1597.0 / 2048, b.right, 1e-4);
    // the tallest size sets the height
    EXPECT_NEAR(50 - 20 * fontAscent, b.top, 1e-4);
}

TEST(FigureTexts, WhatCannotBeRead) {
    std::string cutOff = page("<text font-size=\"9\">abc");
    cutOff = cutOff.substr(0, cutOff.find("abc") + 3);
    const struct {
        const char* name;
        std::string svg;
        const char* error;
    } cases[] = {
        {"no size", page("<text transform=\"matrix(1 0 0 1 0 0)\">a</text>"),
         "a text without a font size"},
        {"a rotation not written as a matrix",
         page("<text font-size=\"9\" transform=\"rotate(30)\">a</text>"),
         "a text transform that is not a matrix, translation or scaling"},
        {"cut off after a text's first characters", cutOff, "a text without its end"},
        {"a reference that is none", page("<text font-size=\"9\">&#xZZ;</text>"),
         "a character reference that is not one"},
        {"no page", "<svg><text font-size=\"9\">a</text></svg>", "no viewBox of four numbers"},
        {"a group not ended", page("<g>"), "a group that is not ended"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.error, figureTexts(c.svg).error) << c.name;
        EXPECT_EQ(std::vector<std::string>{std::string("cannot read the figure: ") + c.error},
                  layoutFaults(figureTexts(c.svg)))
            << c.name;
    }
}

TEST(LayoutFaults, OverlapsGapsAndThePage) {
    // "00" at size 10 is 12.72 wide and 10 high; the gap asked for is 2
    const double w = 2 * digit * 10;
    const struct {
        const char* name;
        std::string texts;
        std::vector<std::string> faults;
    } cases[] = {
        {"side by side, 3 apart",
         text(50, 60, "start", "00") + text(50 + w + 3, 60, "start", "00"),
         {}},
        {"side by side, 1 apart",
         text(50, 60, "start", "00") + text(50 + w + 1, 60, "start", "00"),
         {"\"00\" and \"00\" are 1.0 apart"}},
        {"over each other, 4 across",
         text(50, 60, "start", "00") + text(50 + w - 4, 60, "start", "00"),
         {"\"00\" and \"00\" overlap by 4.0"}},
        {"one above the other, 3 apart",
         text(50, 60, "start", "00") + text(50, 47, "start", "00"),
         {}},
        {"one above the other, touching",
         text(50, 60, "start", "00") + text(50, 50.5, "start", "00"),
         {"\"00\" and \"00\" overlap by 0.5"}},
        // 195 + 12.72 - 200
        {"past the right edge",
         text(195, 60, "start", "00"),
         {"\"00\" reaches 7.7 beyond the page"}},
        // 5 - 12.72 / 2 above the top
        {"past the top, upward",
         text(50, 95, "middle", "00", 0, 1),
         {"\"00\" reaches 1.4 beyond the page"}},
        // a label along the diagonal passes 3.8 from the corner of a text inside the
        // upright box around the label
        {"turned, clear of a neighbour in its corner",
         text(20, 20, "start", "0000000000", std::sqrt(0.5), std::sqrt(0.5)) +
             text(30, 60, "start", "00"),
         {}},
        // and through one whose 10 of height it covers
        {"turned, across a neighbour",
         text(20, 20, "start", "0000000000", std::sqrt(0.5), std::sqrt(0.5)) +
             text(60, 60, "middle", "00"),
         {"\"0000000000\" and \"00\" overlap by 10.0"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.faults, layoutFaults(figureTexts(page(c.texts)))) << c.name;
    }
}

}  // namespace
}  // namespace biflect
