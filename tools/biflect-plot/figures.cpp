#include "biflect-plot/figures.h"

#include <plplot/plstream.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "biflect-plot/table_analysis.h"
#include "numeric/angles.h"
#include "pattern/far_field.h"
#include "support/format.h"
#include "support/legend.h"
#include "support/svg_device.h"

namespace biflect::tools::plot {
namespace {

using support::formatted;

// Colour map 0, set in Figure: index 0 is the background.
constexpr PLINT black = 1, blue = 2, red = 3, green = 4, orange = 5, grey = 6;
constexpr PLINT shade = 7;  // light grey, for regions; the palette's purple is not used
constexpr PLINT pageWidth = 900, pageHeight = 600;
constexpr std::size_t markedRows = 60;  // shorter tables show each row as a symbol
// Markers are drawn as lines about their point: PLplot's symbols are glyphs set on a
// text baseline, which puts them below the point they mark.
enum class Marker { None, Circle, Square, Cross, Plus };
constexpr PLFLT markerSize = 2.8;    // mm across
constexpr double pageMargin = 3.0;   // mm kept clear at the page's edges
constexpr double labelGap = 1.2;     // mm between a label and what it names
constexpr double titlePitch = 1.15;  // ems between the lines of a side title
constexpr std::string_view degrees = "\u00b0";
// The legend: its text scale, its sample's length and its gap to the frame, in mm, and the
// character heights below the frame that the tick labels and the axis label take.
constexpr PLFLT legendScale = 0.85;
constexpr double legendSample = 9.0, legendGap = 2.0, belowAxis = 4.2;

using support::plainText;

std::string lengthLabel(const std::string& quantity, const std::string& unit) {
    return quantity + " (" + lengthWords(unit) + ")";
}

std::string angleLabel(const std::string& quantity) {
    return quantity + " (" + std::string(degrees) + ")";
}

struct Range {
    double low = 0;
    double high = 1;
};

// The span of the values with a margin; a single value gets a span around it.
Range rangeOf(const std::vector<double>& values, double margin = 0.05) {
    if (values.empty()) return {};
    auto [low, high] = std::minmax_element(values.begin(), values.end());
    double span = *high - *low;
    if (span <= 1e-9 * std::max(1.0, std::fabs(*high))) {
        double pad = *low == 0 ? 1 : 0.1 * std::fabs(*low);
        return {*low - pad, *high + pad};
    }
    return {*low - margin * span, *high + margin * span};
}

std::vector<double> xsOf(const std::vector<std::vector<XY>>& pieces) {
    std::vector<double> xs;
    for (const auto& piece : pieces)
        for (const XY& p : piece) xs.push_back(p.x);
    return xs;
}

std::vector<double> ysOf(const std::vector<std::vector<XY>>& pieces) {
    std::vector<double> ys;
    for (const auto& piece : pieces)
        for (const XY& p : piece) ys.push_back(p.y);
    return ys;
}

std::size_t pointCount(const std::vector<std::vector<XY>>& pieces) {
    std::size_t n = 0;
    for (const auto& piece : pieces) n += piece.size();
    return n;
}

// Breaks "a: 1, b: 2, ..." after commas into lines that `fits` takes.
template <class Fits>
std::vector<std::string> wrapValues(const std::string& values, Fits fits) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < values.size()) {
        std::size_t comma = values.find(", ", at);
        std::size_t end = comma == std::string::npos ? values.size() : comma + 1;
        std::string part = values.substr(at, end - at);
        if (!line.empty() && !fits(line + " " + part)) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + part;
        at = comma == std::string::npos ? values.size() : comma + 2;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// Characters of UTF-8 text, for the width of a legend.
std::size_t characters(const std::string& text) {
    std::size_t n = 0;
    for (char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    }
    return n;
}

struct LegendEntry {
    std::string text;
    PLINT colour;
    PLINT style;                   // PLplot line style, 1 solid; 0 for no line
    Marker marker = Marker::None;  // drawn on the middle of the sample
    PLFLT markerScale = 1;
    bool swatch = false;  // a box filled with the colour, for a shaded region
};

using support::AreaLines;

// Where a label may go about the point it names, in order of preference.
enum class Side { Left, Right, Above, Below, AboveLeft, AboveRight, BelowLeft, BelowRight };

// A name written beside a point of the plot.
struct Label {
    std::string text;
    XY at;  // world coordinates
    PLINT colour;
    double clearance;  // mm between the point and the nearest edge of the text
    std::vector<Side> sides;
};

// The pieces in fractions of a plot area that shows the ranges x and y.
AreaLines inArea(const std::vector<std::vector<XY>>& pieces, Range x, Range y) {
    AreaLines lines;
    for (const auto& piece : pieces) {
        lines.emplace_back();
        for (const XY& p : piece)
            lines.back().push_back(
                {(p.x - x.low) / (x.high - x.low), (p.y - y.low) / (y.high - y.low)});
    }
    return lines;
}

void append(AreaLines& lines, const AreaLines& more) {
    lines.insert(lines.end(), more.begin(), more.end());
}

// A title beside the plot area: one line, or two with the unit on the second, and the
// size (a scale of the default) that fits it to the side.
struct SideTitle {
    std::vector<std::string> lines;
    double scale = 1;
};

class Figure {
  public:
    explicit Figure(const std::string& name) : figure_(name) {
        figure_.open(pageWidth, pageHeight);
        pls_.scol0(shade, 225, 225, 225);
    }

    plstream& pls() { return pls_; }
    std::string finish() { return figure_.finish(); }
    [[noreturn]] void refuse(const std::string& why) const { figure_.refuse(why); }

    // The heading above the plot, then its values over as many lines as the page's width
    // needs; centred over the widest plot area, whatever area the plot takes afterwards.
    // A heading wider than the page is set smaller.
    void title(const Title& title) {
        valueLines_ = 0;
        viewport();
        const double centre = pageMm().x * (view_.left + view_.right) / 2;
        const double room = 2 * (std::min(centre, pageMm().x - centre) - pageMargin);
        pls_.schr(0, 0.85);
        std::vector<std::string> lines = wrapValues(title.values, [&](const std::string& line) {
            return support::textWidthMm(pls_, line) <= room;
        });
        valueLines_ = lines.size();
        viewport();
        PLFLT disp = 1.2 + 1.6 * static_cast<PLFLT>(lines.size());
        pls_.col0(black);
        pls_.schr(0, 1.1);
        const double heading = support::textWidthMm(pls_, title.heading);
        const double headingScale = heading > room ? 1.1 * room / heading : 1.1;
        pls_.schr(0, headingScale);
        pls_.mtex("t", (disp + 0.4) * 1.1 / headingScale, 0.5, 0.5,
                  plainText(title.heading).c_str());
        pls_.schr(0, 0.85);
        for (const std::string& line : lines) {
            disp -= 1.6;
            pls_.mtex("t", disp + 0.4, 0.5, 0.5, plainText(line).c_str());
        }
        pls_.schr(0, 1.0);
    }

    // The plot area below the title, from 0.1 of the page to `right`, less the room that
    // side titles of two lines take; with an `aspect` (height over width) the largest area
    // of that shape within it. The titles of its left and right axes are fitted to its
    // height (sideTitle draws them).
    void viewport(PLFLT right = 0.95, const std::string& leftTitle = "",
                  const std::string& rightTitle = "", double aspect = 0) {
        view_ = {0.1, right, 0.12, 0.86 - 0.04 * static_cast<PLFLT>(valueLines_)};
        const double height = (view_.top - view_.bottom) * pageMm().y;
        left_ = fitted(leftTitle, height);
        right_ = fitted(rightTitle, height);
        const double pitch = titlePitch * support::fontSizeMm(pls_) / pageMm().x;
        view_.left += pitch * double(left_.lines.size() > 1);
        view_.right -= pitch * double(right_.lines.size() > 1);
        if (aspect > 0) {
            pls_.vpas(view_.left, view_.right, view_.bottom, view_.top, aspect);
            pls_.gvpd(view_.left, view_.right, view_.bottom, view_.top);
        } else {
            pls_.vpor(view_.left, view_.right, view_.bottom, view_.top);
        }
    }

    void window(Range x, Range y) {
        x_ = x;
        y_ = y;
        pls_.wind(x.low, x.high, y.low, y.high);
    }

    // The frame with its ticks and numbers, the x-axis title below it and the left one.
    void frame(const std::string& xLabel) {
        pls_.col0(black);
        pls_.box("bcnst", 0, 0, "bcnstv", 0, 0);
        axisTitle(xLabel, black);
        sideTitle('l', black);
    }

    // The title below the plot area where PLplot puts it, set smaller when it is longer
    // than the area is wide.
    void axisTitle(const std::string& text, PLINT colour) {
        const double width = support::textWidthMm(pls_, text);
        const double scale = std::min(1.0, areaMm().x / width);
        pls_.schr(0, scale);
        pls_.col0(colour);
        // the same distance from the frame in whatever size
        pls_.mtex("b", 3.2 / scale, 0.5, 0.5, plainText(text).c_str());
        pls_.schr(0, 1.0);
    }

    // The title of the left ('l') or right ('r') axis that viewport fitted, where PLplot
    // puts a title of one line; a second line (the unit) goes nearer the frame, in the
    // room viewport made. Set smaller if the area is lower than viewport took it to be.
    void sideTitle(char side, PLINT colour) {
        const SideTitle& title = side == 'l' ? left_ : right_;
        double scale = title.scale;
        for (const std::string& line : title.lines)
            scale = std::min(scale, areaMm().y / support::textWidthMm(pls_, line));
        pls_.schr(0, scale);
        pls_.col0(colour);
        const char where[] = {side, 0};
        const std::size_t n = title.lines.size();
        for (std::size_t i = 0; i < n; ++i) {
            // in default character heights from the frame, then in this size's
            const double disp = 5.0 + titlePitch * 4.0 / 3.0 * double(n - 1 - i);
            pls_.mtex(where, disp / scale, 0.5, 0.5, plainText(title.lines[i]).c_str());
        }
        pls_.schr(0, 1.0);
    }

    // Lines through the pieces; short tables and lone points also get a marker per row.
    void curve(const std::vector<std::vector<XY>>& pieces, PLINT colour, PLINT style,
               Marker marker) {
        bool marked = marker != Marker::None && pointCount(pieces) <= markedRows;
        pls_.col0(colour);
        pls_.lsty(style);
        pls_.width(1.5);
        for (const auto& piece : pieces) {
            std::vector<PLFLT> xs, ys;
            for (const XY& p : piece) {
                xs.push_back(p.x);
                ys.push_back(p.y);
            }
            PLINT n = static_cast<PLINT>(piece.size());
            if (n >= 2) pls_.line(n, xs.data(), ys.data());
            pls_.lsty(1);
            if (marked || (n == 1 && marker != Marker::None)) {
                for (const XY& p : piece) mark(p.x, p.y, marker);
            }
            pls_.lsty(style);
        }
        pls_.lsty(1);
        pls_.width(1);
    }

    // The rows of a curve that lie outside the model, as grey markers, smaller when many.
    void outsidePoints(const std::vector<std::vector<XY>>& points, Marker marker) {
        const PLFLT scale = pointCount(points) <= markedRows ? 1.0 : 0.4;
        pls_.col0(grey);
        for (const auto& piece : points)
            for (const XY& p : piece) mark(p.x, p.y, marker, scale);
    }

    // One marker centred on (x, y), `scale` times the usual size, in the current colour.
    void mark(PLFLT x, PLFLT y, Marker marker, PLFLT scale = 1) {
        const XY unit = worldPerMm();
        const PLFLT rx = 0.5 * markerSize * scale * unit.x;
        const PLFLT ry = 0.5 * markerSize * scale * unit.y;
        switch (marker) {
            case Marker::None:
                break;
            case Marker::Circle: {
                constexpr int sides = 24;
                PLFLT xs[sides + 1], ys[sides + 1];
                for (int i = 0; i <= sides; ++i) {
                    const double a = 2 * piDouble * i / sides;
                    xs[i] = x + rx * std::cos(a);
                    ys[i] = y + ry * std::sin(a);
                }
                pls_.line(sides + 1, xs, ys);
                break;
            }
            case Marker::Square: {
                const PLFLT sx = 0.85 * rx, sy = 0.85 * ry;
                PLFLT xs[] = {x - sx, x + sx, x + sx, x - sx, x - sx};
                PLFLT ys[] = {y - sy, y - sy, y + sy, y + sy, y - sy};
                pls_.line(5, xs, ys);
                break;
            }
            case Marker::Cross:
                pls_.join(x - 0.8 * rx, y - 0.8 * ry, x + 0.8 * rx, y + 0.8 * ry);
                pls_.join(x - 0.8 * rx, y + 0.8 * ry, x + 0.8 * rx, y - 0.8 * ry);
                break;
            case Marker::Plus:
                pls_.join(x - rx, y, x + rx, y);
                pls_.join(x, y - ry, x, y + ry);
                break;
        }
    }

    // Where the legend goes, chosen before anything is drawn: the first corner of the plot
    // area whose box, `clearance` mm wider and taller for the markers, none of `lines`
    // (fractions of the area) enters; else below the plot, which gives up the room.
    void placeLegend(const std::vector<LegendEntry>& entries, const AreaLines& lines,
                     double clearance) {
        if (entries.empty()) return;
        const XY size = legendSize(entries);
        const XY area = areaMm();
        place_ = support::placeLegend(lines, (size.x + legendGap + clearance) / area.x,
                                      (size.y + legendGap + clearance) / area.y);
        if (place_ != support::LegendPlace::Outside) return;
        view_.bottom += (size.y + legendGap) / pageMm().y;
        pls_.vpor(view_.left, view_.right, view_.bottom, view_.top);
    }

    // The legend where placeLegend put it, boxed; each entry's sample (its line, its
    // marker, both, or a swatch) and its text inside the box.
    void legend(const std::vector<LegendEntry>& entries) {
        if (entries.empty()) return;
        const XY size = legendSize(entries);
        const XY page = pageMm();
        const double w = size.x / page.x, h = size.y / page.y;  // fractions of the page
        const double gx = legendGap / page.x, gy = legendGap / page.y;
        const bool right =
            place_ == support::LegendPlace::TopRight || place_ == support::LegendPlace::BottomRight;
        const bool top =
            place_ == support::LegendPlace::TopRight || place_ == support::LegendPlace::TopLeft;
        double x0 = right ? view_.right - gx - w : view_.left + gx;
        double y0 = top ? view_.top - gy - h : view_.bottom + gy;
        if (place_ == support::LegendPlace::Outside) {
            // under the tick labels and the axis label
            PLFLT defaultHeight = 0, height = 0;
            pls_.gchr(defaultHeight, height);
            x0 = view_.left;
            y0 = view_.bottom - belowAxis * height / page.y - h;
        }
        pls_.vpor(x0, x0 + w, y0, y0 + h);
        pls_.wind(0, 1, 0, 1);
        PLFLT bx[] = {0, 1, 1, 0};
        PLFLT by[] = {0, 0, 1, 1};
        pls_.col0(0);
        pls_.fill(4, bx, by);
        pls_.col0(black);
        pls_.box("bc", 0, 0, "bc", 0, 0);
        pls_.schr(0, legendScale);
        PLFLT defaultHeight = 0, height = 0;
        pls_.gchr(defaultHeight, height);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const LegendEntry& e = entries[i];
            const double yc =
                1 - (0.5 * height + 2.0 * height * (static_cast<double>(i) + 0.5)) / size.y;
            const double sx0 = height / size.x, sx1 = sx0 + legendSample / size.x;
            pls_.col0(e.colour);
            if (e.swatch) {
                const double half = 0.6 * height / size.y;
                PLFLT sx[] = {sx0, sx1, sx1, sx0};
                PLFLT sy[] = {yc - half, yc - half, yc + half, yc + half};
                pls_.fill(4, sx, sy);
            }
            if (e.style > 0) {
                pls_.lsty(e.style);
                pls_.width(1.5);
                pls_.join(sx0, yc, sx1, yc);
                pls_.lsty(1);
                pls_.width(1);
            }
            mark(0.5 * (sx0 + sx1), yc, e.marker, e.markerScale);
            pls_.col0(e.swatch ? black : e.colour);
            pls_.ptex(sx1 + height / size.x, yc, 1, 0, 0, plainText(e.text).c_str());
        }
        pls_.schr(0, 1.0);
        pls_.vpor(view_.left, view_.right, view_.bottom, view_.top);
        pls_.wind(x_.low, x_.high, y_.low, y_.high);
    }

    // Each label beside its point, on the first side where it stays within the plot area,
    // covers no label placed before it and meets none of `lines` (fractions of the area),
    // trying each side again farther out; else where it meets none of the `solid` ones (it
    // may cross a ray, not a surface or a marker); else on the first side within the area
    // clear of the other labels; a label with no such place is left out.
    void labels(const std::vector<Label>& labels, const AreaLines& lines, const AreaLines& solid) {
        const XY area = areaMm();
        const double em = support::fontSizeMm(pls_);
        // the box a renderer sets about PLplot's reference point, which lies on the
        // middle of the character height: 0.38 em above it to 0.62 below, with a margin
        const double half = 0.65 * em, below = 0.12 * em;
        std::vector<support::AreaBox> taken;
        for (const Label& label : labels) {
            const double w = support::textWidthMm(pls_, label.text), h = 2 * half;
            const double px = (label.at.x - x_.low) / (x_.high - x_.low) * area.x;
            const double py = (label.at.y - y_.low) / (y_.high - y_.low) * area.y;
            auto around = [&](std::initializer_list<double> distances) {
                std::vector<support::AreaBox> boxes;
                for (double farther : distances) {
                    const double r = label.clearance * farther;
                    for (Side side : label.sides) {
                        const bool left = side == Side::Left || side == Side::AboveLeft ||
                                          side == Side::BelowLeft;
                        const bool right = side == Side::Right || side == Side::AboveRight ||
                                           side == Side::BelowRight;
                        const bool above = side == Side::Above || side == Side::AboveLeft ||
                                           side == Side::AboveRight;
                        const bool under = side == Side::Below || side == Side::BelowLeft ||
                                           side == Side::BelowRight;
                        const double x0 = left ? px - r - w : right ? px + r : px - w / 2;
                        const double y0 = above ? py + r : under ? py - r - h : py - h / 2;
                        boxes.push_back(
                            {x0 / area.x, (x0 + w) / area.x, y0 / area.y, (y0 + h) / area.y});
                    }
                }
                return boxes;
            };
            const double gapX = labelGap / area.x, gapY = labelGap / area.y;
            std::optional<support::AreaBox> box;
            for (const auto& [boxes, avoided] :
                 {std::pair{around({1.0, 2.0}), &lines}, {around({1.0, 2.0, 3.5}), &solid}}) {
                const std::optional<std::size_t> chosen =
                    support::placeLabel(boxes, *avoided, taken, gapX, gapY);
                if (chosen && !support::meetsLines(boxes[*chosen], *avoided)) {
                    box = boxes[*chosen];
                    break;
                }
                if (chosen && !box) box = boxes[*chosen];
            }
            if (!box) continue;
            taken.push_back(*box);
            const double x = x_.low + box->left * (x_.high - x_.low);
            const double y =
                y_.low + ((box->bottom + box->top) / 2 + below / area.y) * (y_.high - y_.low);
            pls_.col0(label.colour);
            pls_.ptex(x, y, 1, 0, 0, plainText(label.text).c_str());
        }
    }

    // A page with its title and a note in place of the plot.
    void empty(const std::string& note) {
        pls_.vpor(0.1, 0.95, 0.12, 0.8);
        pls_.wind(0, 1, 0, 1);
        pls_.col0(black);
        pls_.ptex(0.5, 0.5, 1, 0, 0.5, plainText(note).c_str());
    }

    // World units per mm along each axis of the current window.
    XY worldPerMm() {
        PLFLT wx0, wx1, wy0, wy1;
        pls_.gvpw(wx0, wx1, wy0, wy1);
        const XY area = areaMm();
        return {(wx1 - wx0) / area.x, (wy1 - wy0) / area.y};
    }

  private:
    // The plot area's size in mm.
    XY areaMm() {
        PLFLT vx0, vx1, vy0, vy1, px0, px1, py0, py1;
        pls_.gvpd(vx0, vx1, vy0, vy1);
        pls_.gspa(px0, px1, py0, py1);
        return {(px1 - px0) * (vx1 - vx0), (py1 - py0) * (vy1 - vy0)};
    }

    // The title as one line when it fits `room` mm, else as two lines, the unit (from the
    // last " (") on the second, in a size that fits both.
    SideTitle fitted(const std::string& text, double room) {
        if (text.empty()) return {};
        const double width = support::textWidthMm(pls_, text);
        if (width <= room) return {{text}, 1.0};
        const std::size_t unit = text.rfind(" (");
        if (unit == std::string::npos || unit == 0) return {{text}, room / width};
        SideTitle two{{text.substr(0, unit), text.substr(unit + 1)}, 1.0};
        for (const std::string& line : two.lines)
            two.scale = std::min(two.scale, room / support::textWidthMm(pls_, line));
        return two;
    }

    // The legend's size in mm, its box around its rows.
    XY legendSize(const std::vector<LegendEntry>& entries) {
        pls_.schr(0, legendScale);
        PLFLT defaultHeight = 0, height = 0;
        pls_.gchr(defaultHeight, height);  // mm
        pls_.schr(0, 1.0);
        std::size_t widest = 0;
        for (const LegendEntry& e : entries) widest = std::max(widest, characters(e.text));
        // sans-serif characters average under 0.7 character heights across
        return {
            height + legendSample + height + 0.7 * height * static_cast<double>(widest) + height,
            height + 2.0 * height * static_cast<double>(entries.size())};
    }

    // The page's size in mm.
    XY pageMm() {
        PLFLT px0, px1, py0, py1;
        pls_.gspa(px0, px1, py0, py1);
        return {px1 - px0, py1 - py0};
    }

    struct View {
        PLFLT left = 0, right = 1, bottom = 0, top = 1;  // fractions of the page
    };

    support::SvgFigure figure_;
    plstream& pls_ = figure_.stream();
    Range x_, y_;
    View view_;
    support::LegendPlace place_ = support::LegendPlace::TopRight;
    std::size_t valueLines_ = 0;
    SideTitle left_, right_;
};

// Whether some row has a number for the horizontal axis and for one of the curves.
bool anythingToDraw(const Table& table) {
    std::vector<std::size_t> curves;
    switch (table.kind) {
        case TableKind::PositionSweep:
            curves = {1, 3};
            break;
        case TableKind::FeedTable:
            curves = {1};
            break;
        case TableKind::LossSweep:
            curves = {1, 2, 3};
            break;
        case TableKind::Distribution:
            curves = {2};
            break;
        case TableKind::Pattern:
            curves = {1};
            break;
    }
    for (std::size_t column : curves) {
        if (!curvePieces(table, 0, column).empty()) return true;
    }
    return false;
}

void drawPositionSweep(Figure& f, const Table& table, const std::string& unit,
                       std::optional<double> mainDiameter) {
    const std::vector<bool> outside =
        mainDiameter ? rowsOutsideModel(table, *mainDiameter) : std::vector<bool>();
    auto angle = curvePieces(table, 0, 1, outside);
    auto diameter = curvePieces(table, 0, 3, outside);
    auto angleOutside = markedPoints(table, 0, 1, outside);
    auto diameterOutside = markedPoints(table, 0, 3, outside);
    const std::vector<Span> spans = markedSpans(table, 0, outside);
    std::vector<double> xs;
    for (const auto* pieces : {&angle, &diameter, &angleOutside, &diameterOutside}) {
        std::vector<double> more = xsOf(*pieces);
        xs.insert(xs.end(), more.begin(), more.end());
    }
    for (const Span& span : spans) xs.insert(xs.end(), {span.low, span.high});
    const Range x = rangeOf(xs, spans.empty() ? 0.05 : 0.0);
    // the scales are those of the designs inside the model, whose numbers mean something;
    // a sweep without any takes the numbers it has
    const Range yAngle = rangeOf(ysOf(angle.empty() ? angleOutside : angle), 0.1);
    const Range yDiameter = rangeOf(ysOf(diameter.empty() ? diameterOutside : diameter), 0.1);

    auto shown = [](const std::vector<std::vector<XY>>& pieces, Marker m) {
        return pointCount(pieces) <= markedRows ? m : Marker::None;
    };
    std::vector<LegendEntry> legend = {
        {"Feed subtended angle (left axis)", blue, 1, shown(angle, Marker::Circle)},
        {"Subreflector diameter (right axis)", red, 2, shown(diameter, Marker::Square)}};
    if (!spans.empty())
        legend.push_back({"Outside the model: no antenna", shade, 0, Marker::None, 1, true});
    AreaLines lines = inArea(angle, x, yAngle);
    append(lines, inArea(angleOutside, x, yAngle));
    append(lines, inArea(diameter, x, yDiameter));
    append(lines, inArea(diameterOutside, x, yDiameter));

    const std::string position = table.columns[0] == "Feed Position"
                                     ? "Feed position relative to the origin"
                                     : "Subreflector centre relative to the origin";
    f.viewport(0.88, angleLabel("Feed subtended angle"),
               lengthLabel("Subreflector diameter", unit));
    f.placeLegend(legend, lines, 0.5 * markerSize);
    f.window(x, yAngle);
    f.pls().col0(shade);
    for (const Span& span : spans) {
        PLFLT bx[] = {span.low, span.high, span.high, span.low};
        PLFLT by[] = {yAngle.low, yAngle.low, yAngle.high, yAngle.high};
        f.pls().fill(4, bx, by);
    }
    f.pls().col0(black);
    f.pls().box("bnst", 0, 0, "bnstv", 0, 0);
    f.axisTitle(lengthLabel(position, unit), black);
    f.sideTitle('l', blue);
    f.curve(angle, blue, 1, Marker::Circle);
    f.outsidePoints(angleOutside, Marker::Circle);

    // the diameter on its own scale, read on the right-hand axis
    f.window(x, yDiameter);
    f.pls().col0(black);
    f.pls().box("c", 0, 0, "cmstv", 0, 0);
    f.sideTitle('r', red);
    f.curve(diameter, red, 2, Marker::Square);
    f.outsidePoints(diameterOutside, Marker::Square);
    f.legend(legend);
}

void drawLossSweep(Figure& f, const Table& table) {
    const std::vector<std::vector<XY>> curves[] = {
        curvePieces(table, 0, 1), curvePieces(table, 0, 2), curvePieces(table, 0, 3)};
    std::vector<double> xs, ys;
    for (const auto& c : curves) {
        std::vector<double> cx = xsOf(c), cy = ysOf(c);
        xs.insert(xs.end(), cx.begin(), cx.end());
        ys.insert(ys.end(), cy.begin(), cy.end());
    }
    const bool beamwidth = table.columns[0] == "Beamwidth";
    const Range x = rangeOf(xs), y = rangeOf(ys, 0.1);
    // a sweep over levels: the level the feed then has at the rim, on its own scale
    std::vector<std::vector<XY>> rim(1);
    const std::vector<std::optional<double>> taper = rimTaper(table);
    for (std::size_t r = 0; r < taper.size(); ++r) {
        if (taper[r] && table.rows[r][0].value)
            rim.back().push_back({*table.rows[r][0].value, *taper[r]});
        else if (!rim.back().empty())
            rim.emplace_back();
    }
    if (rim.back().empty()) rim.pop_back();
    const Range yRim = rim.empty() ? y : rangeOf(ysOf(rim), 0.1);

    const bool marked = pointCount(curves[2]) <= markedRows;
    auto shown = [marked](Marker m) { return marked ? m : Marker::None; };
    std::vector<LegendEntry> legend = {
        {"Spillover (past the rim and into the blocked cone)", blue, 1, shown(Marker::Circle)},
        {"Taper Loss", green, 2, shown(Marker::Square)},
        {"Total", black, 1, shown(Marker::Cross)}};
    if (!rim.empty())
        legend.push_back(
            {"Feed level at the subreflector's rim (right axis)", orange, 3, shown(Marker::Plus)});
    AreaLines lines;
    for (const auto& c : curves) append(lines, inArea(c, x, y));
    append(lines, inArea(rim, x, yRim));
    constexpr std::size_t totalColumn = 3;
    constexpr PLFLT bestScale = 2.6;
    const std::optional<std::size_t> best = bestTotalRow(table);
    if (best) {
        const std::vector<Cell>& row = table.rows[*best];
        legend.push_back({"Best total: " + support::withoutNegativeZero(row[totalColumn].text) +
                              " dB at " + support::withoutNegativeZero(row[0].text) +
                              (beamwidth ? std::string(degrees) : " dB"),
                          red, 0, Marker::Circle, bestScale});
        if (atSweepEnd(table, *best, totalColumn))
            legend.push_back({"at the end of the sweep: the best may lie beyond it", red, 0});
    }

    f.viewport(rim.empty() ? 0.95 : 0.88, "Loss (dB)",
               rim.empty() ? "" : "Feed level at the rim (dB)");
    f.placeLegend(legend, lines, 0.5 * markerSize * bestScale);
    if (!rim.empty()) {
        f.window(x, yRim);
        f.pls().col0(black);
        f.pls().box("", 0, 0, "cmstv", 0, 0);
        f.sideTitle('r', orange);
        f.curve(rim, orange, 3, Marker::Plus);
    }
    f.window(x, y);
    // a sweep over levels varies the level at which the feed's beamwidth is measured, not
    // the taper at the subreflector's rim
    const std::string xLabel = beamwidth ? angleLabel("Feed beamwidth")
                                         : "Feed level at which its beamwidth is measured (dB)";
    if (rim.empty()) {
        f.frame(xLabel);
    } else {
        f.pls().col0(black);
        f.pls().box("bcnst", 0, 0, "bnstv", 0, 0);
        f.axisTitle(xLabel, black);
        f.sideTitle('l', black);
    }
    f.curve(curves[0], blue, 1, Marker::Circle);
    f.curve(curves[1], green, 2, Marker::Square);
    f.curve(curves[2], black, 1, Marker::Cross);
    if (best) {
        const std::vector<Cell>& row = table.rows[*best];
        f.pls().col0(red);
        f.pls().width(2);
        f.mark(*row[0].value, *row[totalColumn].value, Marker::Circle, bestScale);
        f.pls().width(1);
    }
    f.legend(legend);
}

// The mask in the figure's scale (dB relative to the axis for a normalized pattern),
// sampled finely over the angles drawn: its steps and its logarithm between the rows.
std::vector<std::vector<XY>> maskCurve(const PatternMaskCheck& mask, Range x) {
    constexpr int samples = 600;
    std::vector<std::vector<XY>> pieces;
    bool inGap = true;
    for (int i = 0; i <= samples; ++i) {
        const double angle = x.low + (x.high - x.low) * i / samples;
        const double gain = maskGain(mask.mask, angle, mask.diameterWavelengths);
        if (!std::isfinite(gain)) {
            inGap = true;
            continue;
        }
        if (inGap) pieces.emplace_back();
        inGap = false;
        pieces.back().push_back({angle, gain - mask.toDbi});
    }
    return pieces;
}

// Where the curve as drawn (straight between rows) passes the mask, as polygons between
// the two in the figure's scale: each segment between rows followed in small steps.
std::vector<std::vector<XY>> overMask(const PatternMaskCheck& mask,
                                      const std::vector<std::vector<XY>>& level) {
    constexpr int steps = 24;
    std::vector<std::vector<XY>> regions;
    std::vector<XY> low, high;
    const auto close = [&] {
        if (low.size() >= 2) {
            std::vector<XY> polygon(high);
            polygon.insert(polygon.end(), low.rbegin(), low.rend());
            regions.push_back(polygon);
        }
        low.clear();
        high.clear();
    };
    for (const std::vector<XY>& piece : level) {
        for (std::size_t i = 0; i + 1 < piece.size(); ++i) {
            for (int k = i == 0 ? 0 : 1; k <= steps; ++k) {
                const double t = double(k) / steps;
                const XY at{piece[i].x + t * (piece[i + 1].x - piece[i].x),
                            piece[i].y + t * (piece[i + 1].y - piece[i].y)};
                const double gain =
                    maskGain(mask.mask, at.x, mask.diameterWavelengths) - mask.toDbi;
                if (!(std::isfinite(gain) && at.y > gain)) {
                    close();
                    continue;
                }
                low.push_back({at.x, gain});
                high.push_back(at);
            }
        }
        close();
    }
    return regions;
}

void drawPattern(Figure& f, const Table& table, const PatternMaskCheck* mask) {
    auto level = curvePieces(table, 0, 1);
    const Range x = rangeOf(xsOf(level), 0.02);
    std::vector<double> ys = ysOf(level);
    std::vector<std::vector<XY>> maskLine, over;
    if (mask) {
        maskLine = maskCurve(*mask, x);
        over = overMask(*mask, level);
        for (double gain : mask->margins.mask)
            if (std::isfinite(gain)) ys.push_back(gain - mask->toDbi);
    }
    const Range y = rangeOf(ys);
    AreaLines lines = inArea(level, x, y);
    append(lines, inArea(maskLine, x, y));

    PatternFeatures features = patternFeatures(table);
    std::vector<LegendEntry> legend;
    if (features.halfPowerBeamwidth) {
        const double half = *features.halfPowerBeamwidth / 2;
        const double halfPowerY = *features.axisLevel + halfPowerLevel;
        append(lines, inArea({{{-half, halfPowerY}, {half, halfPowerY}}}, x, y));
        std::string width = formatted("%.3f", *features.halfPowerBeamwidth) + std::string(degrees);
        if (features.coarseStep) {
            std::string step = formatted("%g", *features.coarseStep) + std::string(degrees);
            legend.push_back(
                {"Half-power beamwidth: about " + width + " (rows " + step + " apart)", orange, 2});
            legend.push_back(
                {"First sidelobe: rows " + step + " apart are too coarse to find it", black, 0});
        } else {
            legend.push_back({"Half-power beamwidth: " + width, orange, 2});
        }
    }
    constexpr PLFLT lobeScale = 2.0;
    if (features.firstSidelobe) {
        const XY& lobe = *features.firstSidelobe;
        append(lines, inArea({{{-lobe.x, lobe.y}}, {{lobe.x, lobe.y}}}, x, y));
        std::string relative = formatted("%.2f", lobe.y - *features.axisLevel);
        legend.push_back({"First sidelobe: " +
                              (table.absolute ? formatted("%.2f", lobe.y) + " dBi, " + relative +
                                                    " dB relative to the axis"
                                              : relative + " dB") +
                              ", at " + formatted("%g", lobe.x) + std::string(degrees),
                          red, 0, Marker::Circle, lobeScale});
    }

    if (mask) {
        legend.push_back({patternMaskVerdict(*mask), green, 1});
        if (!table.absolute)
            legend.push_back(
                {"Mask less the directivity, " + formatted("%.2f", mask->toDbi) + " dBi", green,
                 0});
        if (!over.empty())
            legend.push_back({"Pattern above the mask", shade, 0, Marker::None, 1, true});
    }

    f.viewport(0.95, table.absolute ? "Level (dBi)" : "Level relative to the axis (dB)");
    f.placeLegend(legend, lines, 0.5 * markerSize * lobeScale);
    f.window(x, y);
    f.frame(angleLabel("Angle from the axis"));
    if (!over.empty()) {
        f.pls().col0(shade);
        for (const std::vector<XY>& region : over) {
            std::vector<PLFLT> px, py;
            for (const XY& p : region) {
                px.push_back(p.x);
                py.push_back(p.y);
            }
            f.pls().fill(PLINT(px.size()), px.data(), py.data());
        }
    }
    if (mask) f.curve(maskLine, green, 1, Marker::None);
    f.curve(level, blue, 1, Marker::Circle);
    if (features.halfPowerBeamwidth) {
        const double half = *features.halfPowerBeamwidth / 2;
        const double halfPowerY = *features.axisLevel + halfPowerLevel;
        f.pls().col0(orange);
        f.pls().lsty(2);
        f.pls().join(-half, halfPowerY, half, halfPowerY);
        f.pls().lsty(1);
    }
    if (features.firstSidelobe) {
        const XY& lobe = *features.firstSidelobe;
        f.pls().col0(red);
        for (double side : {1.0, -1.0}) f.mark(side * lobe.x, lobe.y, Marker::Circle, lobeScale);
    }
    f.legend(legend);
}

}  // namespace

std::string drawTableFigure(const Table& table, const Title& title, const std::string& unit,
                            std::optional<double> mainDiameter, const std::string& name,
                            const PatternMaskCheck* mask) {
    Figure f(name);
    f.title(title);
    if (!anythingToDraw(table)) {
        f.empty(table.rows.empty() ? "The report has no rows under this heading."
                                   : "No row of this table holds numbers to draw.");
        return f.finish();
    }
    std::vector<std::vector<XY>> first = curvePieces(table, 0, 1);
    switch (table.kind) {
        case TableKind::PositionSweep:
            drawPositionSweep(f, table, unit, mainDiameter);
            break;
        case TableKind::FeedTable: {
            f.viewport(0.95, angleLabel("Feed angle"));
            f.window(rangeOf(xsOf(first)), rangeOf(ysOf(first)));
            f.frame(lengthLabel("Aperture radius", unit));
            f.curve(first, blue, 1, Marker::Circle);
            break;
        }
        case TableKind::LossSweep:
            drawLossSweep(f, table);
            break;
        case TableKind::Distribution: {
            auto level = curvePieces(table, 0, 2);
            f.viewport(0.95, "Aperture level (dB)");
            f.window(rangeOf(xsOf(level), 0.02), rangeOf(ysOf(level)));
            f.frame(lengthLabel("Aperture radius", unit));
            f.curve(level, blue, 1, Marker::Circle);
            break;
        }
        case TableKind::Pattern:
            drawPattern(f, table, mask);
            break;
    }
    return f.finish();
}

std::string drawCrossSectionFigure(const CrossSection& section, const Title& title,
                                   const std::string& unit, const std::string& name) {
    // the axis upright: the antenna is wider than deep, like the page
    auto upright = [](const std::vector<XY>& line) {
        std::vector<XY> turned;
        for (const XY& p : line) turned.push_back({p.y, p.x});
        return turned;
    };
    std::vector<XY> main = upright(section.mainCurve);
    std::vector<XY> sub = upright(section.subCurve);
    std::vector<XY> mainPoints = upright(section.mainReflector);
    std::vector<XY> subPoints = upright(section.subreflector);
    std::vector<double> xs{0}, ys{section.feed.x};
    if (section.focus) ys.push_back(section.focus->x);
    for (const auto* line : {&main, &sub, &mainPoints, &subPoints}) {
        for (const XY& p : *line) {
            xs.push_back(p.x);
            ys.push_back(p.y);
        }
    }
    for (const auto& ray : section.rays) ys.push_back(ray.front().x);
    Range x = rangeOf(xs, 0.04);
    Range y = rangeOf(ys, 0.04);

    Figure f(name);
    // a drawing to scale needs both spans finite and not too unlike
    const double across = x.high - x.low, along = y.high - y.low;
    if (!std::isfinite(across) || !std::isfinite(along))
        f.refuse("the profile files' points lie too far out to draw");
    if (!(across > 0 && along > 0 && along / across < 1e4 && across / along < 1e4))
        f.refuse("the profile files' points span " + formatted("%g", across) + " across and " +
                 formatted("%g", along) + " along the axis, too unlike to draw to scale");
    f.title(title);
    // equal scales on both axes: the drawing is to scale
    f.viewport(0.95, lengthLabel("Axial distance from the main vertex", unit), "",
               (y.high - y.low) / (x.high - x.low));
    f.window(x, y);
    f.frame(lengthLabel("Distance from the axis", unit));
    f.pls().col0(grey);
    f.pls().lsty(3);
    f.pls().join(0, y.low, 0, y.high);
    f.pls().lsty(1);

    for (const auto& ray : section.rays) f.curve({upright(ray)}, orange, 1, Marker::None);
    f.curve({main}, blue, 1, Marker::None);
    f.curve({sub}, red, 1, Marker::None);
    // the profile files' points, on the surfaces drawn through them
    constexpr PLFLT pointScale = 0.7;
    for (const auto& [points, colour] :
         {std::pair{&mainPoints, blue}, std::pair{&subPoints, red}}) {
        if (points->size() > 2 * markedRows) continue;
        f.pls().col0(colour);
        for (const XY& p : *points) f.mark(p.x, p.y, Marker::Circle, pointScale);
    }
    const PLFLT fx = 0, fy = section.feed.x;
    f.pls().col0(black);
    f.pls().width(2);
    f.mark(fx, fy, Marker::Cross, 1.8);
    f.pls().width(1);
    if (section.focus) {
        const PLFLT ox = 0, oy = section.focus->x;
        f.pls().col0(black);
        f.pls().width(2);
        f.mark(ox, oy, Marker::Plus, 1.8);
        f.mark(ox, oy, Marker::Circle, 1.2);
        f.pls().width(1);
    }
    // the names, kept off the drawing where there is room: the surfaces, the axis and the
    // markers, and the rays
    AreaLines solid = inArea({main, sub, {{0, y.low}, {0, y.high}}}, x, y);
    const double markerHalf = 0.5 * markerSize * 1.8, markerRoom = markerHalf + labelGap;
    std::vector<XY> markers{{fx, fy}};
    if (section.focus) markers.push_back({0, section.focus->x});
    const XY perMm = f.worldPerMm();
    for (const XY& m : markers) {
        const double rx = markerHalf * perMm.x, ry = markerHalf * perMm.y;
        append(solid, inArea({{{m.x - rx, m.y - ry},
                               {m.x + rx, m.y - ry},
                               {m.x + rx, m.y + ry},
                               {m.x - rx, m.y + ry},
                               {m.x - rx, m.y - ry}}},
                             x, y));
    }
    AreaLines lines = solid;
    for (const auto& ray : section.rays) append(lines, inArea({upright(ray)}, x, y));
    // the reflectors named beside their left-hand rims, where no ray is drawn, before the
    // points on the axis, whose names have more places to go
    std::vector<Label> labels;
    if (!sub.empty())
        labels.push_back({"Subreflector",
                          sub.front(),
                          red,
                          labelGap,
                          {Side::Left, Side::AboveLeft, Side::BelowLeft, Side::Above, Side::Below,
                           Side::AboveRight, Side::BelowRight, Side::Right}});
    if (!main.empty())
        labels.push_back({"Main reflector",
                          main.front(),
                          blue,
                          labelGap,
                          {Side::AboveRight, Side::Above, Side::Right, Side::BelowRight,
                           Side::AboveLeft, Side::Below}});
    const std::vector<Side> beside = {Side::Left,      Side::Right,      Side::BelowLeft,
                                      Side::AboveLeft, Side::BelowRight, Side::AboveRight};
    labels.push_back({"Feed", {fx, fy}, black, markerRoom, beside});
    if (section.focus)
        labels.push_back({"Prime focus", {0, section.focus->x}, black, markerRoom, beside});
    f.labels(labels, lines, solid);
    return f.finish();
}

}  // namespace biflect::tools::plot
