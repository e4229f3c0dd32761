// The texts of an SVG figure as PLplot's svg device writes them, measured as a renderer
// sets them, so that a figure's layout can be checked without drawing it.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace biflect::support {

// The svg device names the generic family "sans-serif", which renderers set in DejaVu
// Sans where it is installed (Debian's default); its metrics are the ones used here.
// Ascent and descent are the font's typographic ones (1556 and 492 of 2048 units).
inline constexpr double fontAscent = 1556.0 / 2048.0;
inline constexpr double fontDescent = 492.0 / 2048.0;

// The advance of UTF-8 text in ems: DejaVu Sans's own advances for printable ASCII and
// the few other characters the figures write (degree sign, multiplication sign, em dash,
// white circle and diamond), one em for any other character, which no glyph of the font
// exceeds by much. Bytes that are not UTF-8 count one em each.
double textAdvance(std::string_view text);

struct PagePoint {
    double x = 0;  // SVG user units, right
    double y = 0;  // down
};

// One text as it lies on the page: the rectangle from the start of its first character
// to the end of its last, from the font's ascent above the baseline to its descent below,
// turned as the text is.
struct TextBox {
    std::string text;                    // UTF-8
    std::array<PagePoint, 4> corners{};  // in order around the rectangle
};

struct FigureTexts {
    double width = 0, height = 0;  // the page, from the viewBox
    std::vector<TextBox> boxes;    // every text that shows a character, in document order
    std::string error;             // what could not be read; empty when all was
};

// The texts of the SVG document: <text> elements with their tspans, each under the
// transforms of the groups around it and its own, anchored at start, middle or end.
FigureTexts figureTexts(std::string_view svg);

// What is wrong with the layout of the texts, one line each: two texts whose rectangles
// overlap or lie less than `gap` units apart (a reader takes them for one), a text that
// reaches beyond the page, and an error of reading. Empty when nothing is.
std::vector<std::string> layoutFaults(const FigureTexts& texts, double gap = 2);

}  // namespace biflect::support
