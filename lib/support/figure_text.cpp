/*
 * Reads the text elements of an SVG document with a small tag scanner, turns each into a turned
 * rectangle on the page, and reports texts that overlap, lie too close together or reach past the
 * page. figureTexts walks the tags in order. It keeps a stack of composed group transforms
 * (Affine) and, inside a text, a stack of tspan font sizes. Character data is unescaped, cut into
 * runs at each size and measured with textAdvance through decodeUtf8 and the advance tables.
 * layoutFaults takes the FigureTexts that figureTexts returns and checks every box against the
 * page and against every later box with a separating-axis overlap.
 */
#include "support/figure_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace biflect::support {
namespace {

// Font units in one em: every advance below is divided by it, so an advance of 1024 units is half
// an em.
constexpr double unitsPerEm = 2048;
// The device writes positions to a thousandth or so; a text that ends on the edge of the
// page ends there.
constexpr double pageSlack = 0.01;

// DejaVu Sans's advance widths, in its units, of the characters from space (0x20) to
// tilde (0x7E).
constexpr std::uint16_t asciiAdvance[95] = {
    651,  821,  942,  1716, 1303, 1946, 1597, 563,  799,  799,  1024, 1716, 651,  739,  651,  690,
    1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 690,  690,  1716, 1716, 1716, 1087,
    2048, 1401, 1405, 1430, 1577, 1294, 1178, 1587, 1540, 604,  604,  1343, 1141, 1767, 1532, 1612,
    1235, 1612, 1423, 1300, 1251, 1499, 1401, 2025, 1403, 1251, 1403, 799,  690,  799,  1716, 1024,
    1024, 1255, 1300, 1126, 1300, 1260, 721,  1300, 1298, 569,  569,  1186, 569,  1995, 1298, 1253,
    1300, 1300, 842,  1067, 803,  1298, 1212, 1675, 1212, 1212, 1075, 1303, 690,  1303, 1716};

// A code point outside printable ASCII with its advance in font units; advanceOf searches the list
// linearly, so its order does not matter.
struct OtherAdvance {
    char32_t code;
    std::uint16_t advance;
};

constexpr OtherAdvance otherAdvance[] = {
    {0x00B0, 1024},  // degree sign
    {0x00B1, 1716},  // plus-minus sign
    {0x00B5, 1303},  // micro sign
    {0x00D7, 1716},  // multiplication sign
    {0x03BB, 1212},  // lambda
    {0x03B8, 1253},  // theta
    {0x2014, 2048},  // em dash
    {0x2212, 1716},  // minus sign
    {0x25C7, 1575},  // white diamond
    {0x25CB, 1787},  // white circle
};

// Advance of one code point in ems. Printable ASCII is looked up by its offset from space, so 'A'
// (0x41) reads entry 0x21. Listed code points come next, and one em is used for anything else,
// including the U+FFFD that decodeUtf8 puts for a bad byte.
double advanceOf(char32_t c) {
    if (c >= 0x20 && c <= 0x7E) return asciiAdvance[c - 0x20] / unitsPerEm;
    for (const OtherAdvance& other : otherAdvance) {
        if (other.code == c) return other.advance / unitsPerEm;
    }
    return 1.0;
}

// The code points of UTF-8 text; a byte that starts no valid sequence is one code point
// of its own (U+FFFD).
std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // Sequence length from the lead byte's high bits: 110xxxxx gives 2, 1110xxxx gives 3 and
        // 11110xxx gives 4. A lone continuation byte (10xxxxxx) or any other lead gives 0 and is
        // invalid.
        const int length = lead < 0x80         ? 1
                           : (lead >> 5) == 6  ? 2
                           : (lead >> 4) == 14 ? 3
                           : (lead >> 3) == 30 ? 4
                                               : 0;
        // A sequence cut off by the end of the text is invalid, so the loop below never reads past
        // the view.
        bool valid = length > 0 && i + std::size_t(length) <= text.size();
        char32_t code = length == 1   ? lead
                        : length == 2 ? lead & 0x1F
                        : length == 3 ? lead & 0x0F
                                      : lead & 0x07;
        // Each continuation byte must have the form 10xxxxxx and adds six bits; for example C3 A9
        // gives (0x03 << 6) | 0x29 = 0xE9.
        for (int k = 1; valid && k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + std::size_t(k)]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        // Only the lead byte is consumed on a bad sequence, so the bytes after it are tried again
        // as leads; one bad byte yields one U+FFFD.
        if (!valid) {
            out += char32_t(0xFFFD);
            ++i;
            continue;
        }
        out += code;
        i += std::size_t(length);
    }
    return out;
}

// Writes one to four bytes, chosen by the range of the code point; unescape only passes values up
// to 0x10FFFF, which fit in four.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Character data with its references (&#xHH; &#DD; and the five named ones) replaced.
bool unescape(std::string_view data, std::string& out) {
    // A reference runs from '&' to the next ';'; an '&' with no later ';', or an unknown name,
    // fails the whole text.
    out.clear();
    for (std::size_t i = 0; i < data.size();) {
        if (data[i] != '&') {
            out += data[i++];
            continue;
        }
        const std::size_t end = data.find(';', i);
        if (end == std::string_view::npos) return false;
        const std::string_view name = data.substr(i + 1, end - i - 1);
        i = end + 1;
        if (name == "amp") {
            out += '&';
        } else if (name == "lt") {
            out += '<';
        } else if (name == "gt") {
            out += '>';
        } else if (name == "quot") {
            out += '"';
        } else if (name == "apos") {
            out += '\'';
        } else if (name.size() >= 2 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            const std::string digits(name.substr(hex ? 2 : 1));
            char* stop = nullptr;
            const unsigned long code = std::strtoul(digits.c_str(), &stop, hex ? 16 : 10);
            // strtoul must consume every digit, and the value must lie in Unicode's range; empty
            // digits, as in "&#x;", fail.
            if (digits.empty() || *stop != '\0' || code > 0x10FFFF) return false;
            appendUtf8(out, char32_t(code));
        } else {
            return false;
        }
    }
    return true;
}

// An affine map of the plane, as SVG writes it: (x, y) -> (a x + c y + e, b x + d y + f).
struct Affine {
    // Identity by default; the fields follow the order of SVG's matrix(a,b,c,d,e,f), so
    // parseTransform can brace-initialise a step from its six numbers.
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    PagePoint operator()(PagePoint p) const {
        return {a * p.x + c * p.y + e, b * p.x + d * p.y + f};
    }
    // This map after `inner`.
    Affine after(const Affine& inner) const {
        // Matrix product with this map on the left, so after(inner)(p) equals this(inner(p));
        // translate(10,0) after scale(2) maps (1,1) to (12,2).
        return {a * inner.a + c * inner.b,     b * inner.a + d * inner.b,
                a * inner.c + c * inner.d,     b * inner.c + d * inner.d,
                a * inner.e + c * inner.f + e, b * inner.e + d * inner.f + f};
    }
};

// Numbers separated by blanks or commas; false when something else is among them.
bool numbersOf(std::string_view text, std::vector<double>& numbers) {
    numbers.clear();
    // The copy gives strtod a terminating NUL, which the view need not have.
    std::string copy(text);
    const char* at = copy.c_str();
    for (;;) {
        while (*at == ' ' || *at == ',' || *at == '\n' || *at == '\t') ++at;
        // An empty or all-blank text returns true with no numbers, so callers check the count.
        if (*at == '\0') return true;
        char* stop = nullptr;
        const double value = std::strtod(at, &stop);
        // strtod taking nothing means a word that is not a number, as in "1,2 x"; infinite and NaN
        // values are refused as well.
        if (stop == at || !std::isfinite(value)) return false;
        numbers.push_back(value);
        at = stop;
    }
}

// A transform attribute: a list of matrix(), translate() and scale().
bool parseTransform(std::string_view text, Affine& result) {
    // Starting from identity means an absent attribute, an empty view, yields identity and true.
    result = Affine{};
    std::vector<double> n;
    while (true) {
        while (!text.empty() && (text.front() == ' ' || text.front() == ',')) text.remove_prefix(1);
        if (text.empty()) return true;
        // The numbers lie between the first '(' and the first ')' of what remains; nested or
        // missing parentheses fail.
        const std::size_t open = text.find('('), close = text.find(')');
        if (open == std::string_view::npos || close == std::string_view::npos || close < open)
            return false;
        std::string_view name = text.substr(0, open);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        if (!numbersOf(text.substr(open + 1, close - open - 1), n)) return false;
        Affine step;
        // translate(tx) leaves ty at 0, and scale(s) scales both axes by s.
        if (name == "matrix" && n.size() == 6) {
            step = {n[0], n[1], n[2], n[3], n[4], n[5]};
        } else if (name == "translate" && (n.size() == 1 || n.size() == 2)) {
            step.e = n[0];
            step.f = n.size() == 2 ? n[1] : 0;
        } else if (name == "scale" && (n.size() == 1 || n.size() == 2)) {
            step.a = n[0];
            step.d = n.size() == 2 ? n[1] : n[0];
        } else {
            return false;
        }
        // Each later function acts on points first: step goes innermost, so "translate(10,0)
        // scale(2)" scales a point and then shifts it, as SVG reads a list.
        result = result.after(step);
        text.remove_prefix(close + 1);
    }
}

// One tag of the document: its name ("/g" for an end tag) and attributes.
struct Tag {
    // The name and the attribute views point into the document text, which must outlive the Tag.
    std::string_view name;
    std::vector<std::pair<std::string_view, std::string_view>> attributes;
    bool selfClosing = false;

    // Value of the first attribute with this key, or an empty view when there is none; callers use
    // has() where an empty value must be told from an absent one.
    std::string_view attribute(std::string_view key) const {
        for (const auto& [k, v] : attributes) {
            if (k == key) return v;
        }
        return {};
    }
    bool has(std::string_view key) const {
        for (const auto& entry : attributes) {
            if (entry.first == key) return true;
        }
        return false;
    }
};

bool isSpace(char c) {
    return c == ' ' || c == '\n' || c == '\t' || c == '\r';
}

// The tag between `<` at `at` and its `>`; `at` is left after it. False when the tag is
// not well formed.
bool readTag(std::string_view svg, std::size_t& at, Tag& tag) {
    tag = Tag{};
    std::size_t i = at + 1;
    const std::size_t nameStart = i;
    // A leading '/' stays in the name, so end tags read as "/g", "/text" or "/tspan".
    if (i < svg.size() && svg[i] == '/') ++i;
    while (i < svg.size() && !isSpace(svg[i]) && svg[i] != '>' && svg[i] != '/') ++i;
    tag.name = svg.substr(nameStart, i - nameStart);
    for (;;) {
        while (i < svg.size() && isSpace(svg[i])) ++i;
        // Running out of document inside a tag fails the read.
        if (i >= svg.size()) return false;
        if (svg[i] == '>') break;
        // On "/>" i is left on the '>', so in both endings at becomes the byte after '>'.
        if (svg[i] == '/' && i + 1 < svg.size() && svg[i + 1] == '>') {
            tag.selfClosing = true;
            ++i;
            break;
        }
        const std::size_t keyStart = i;
        while (i < svg.size() && svg[i] != '=' && !isSpace(svg[i]) && svg[i] != '>') ++i;
        const std::string_view key = svg.substr(keyStart, i - keyStart);
        while (i < svg.size() && isSpace(svg[i])) ++i;
        // Every attribute needs '=' and a quoted value; a bare attribute name fails the tag.
        if (i >= svg.size() || svg[i] != '=') return false;
        ++i;
        while (i < svg.size() && isSpace(svg[i])) ++i;
        if (i >= svg.size() || (svg[i] != '"' && svg[i] != '\'')) return false;
        const char quote = svg[i++];
        // A value runs to the next matching quote, either kind; it is not unescaped.
        const std::size_t end = svg.find(quote, i);
        if (end == std::string_view::npos) return false;
        tag.attributes.emplace_back(key, svg.substr(i, end - i));
        i = end + 1;
    }
    at = i + 1;
    return true;
}

// Character data at one font size; a text is cut into runs wherever a tspan starts or ends.
struct Run {
    double size;
    std::string text;
};

// One decimal in fault messages: an overlap of 0.46 units prints as "0.5".
std::string numberText(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
    return buffer;
}

// The distance over which the projections of two rectangles on `axis` overlap.
double overlapAlong(const TextBox& p, const TextBox& q, PagePoint axis) {
    auto extent = [&](const TextBox& box) {
        double low = 1e300, high = -1e300;
        for (const PagePoint& c : box.corners) {
            const double s = c.x * axis.x + c.y * axis.y;
            low = std::min(low, s);
            high = std::max(high, s);
        }
        return std::pair{low, high};
    };
    const auto [pLow, pHigh] = extent(p);
    const auto [qLow, qHigh] = extent(q);
    // Negative when the intervals are apart: [0,3] and [5,8] give 3 - 5 = -2, a gap of 2 along
    // this axis.
    return std::min(pHigh, qHigh) - std::max(pLow, qLow);
}

// How far two rectangles overlap: the least overlap of their projections on the four
// directions of their sides (separating axes); at most 0 when they do not meet.
double overlap(const TextBox& p, const TextBox& q) {
    double least = 1e300;
    // Sides 0–1 and 1–2 of each box give its two side directions; with the corners in order around
    // the rectangle, the other two sides are parallel to these.
    for (const TextBox* box : {&p, &q}) {
        for (int side = 0; side < 2; ++side) {
            const PagePoint& from = box->corners[side];
            const PagePoint& to = box->corners[side + 1];
            const double dx = to.x - from.x, dy = to.y - from.y;
            const double length = std::hypot(dx, dy);
            // A side of zero length gives no direction and is skipped.
            if (length == 0) continue;
            least = std::min(least, overlapAlong(p, q, {dx / length, dy / length}));
        }
    }
    // When the boxes are apart, the negative of this value is the widest gap found along any of
    // the axes; layoutFaults compares it with gap.
    return least;
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

}  // namespace

// Sum in ems; multiplying by the font size gives user units, so two characters of half an em each
// at size 10 are 10 units wide.
double textAdvance(std::string_view text) {
    double ems = 0;
    for (char32_t c : decodeUtf8(text)) ems += advanceOf(c);
    return ems;
}

FigureTexts figureTexts(std::string_view svg) {
    FigureTexts result;
    // The composed transform of every open <g>, with the identity at the bottom; a text's own
    // transform is composed under the top.
    std::vector<Affine> groups{Affine{}};
    // Records the error and returns what was read so far; callers tell failure by a non-empty
    // error.
    auto fail = [&](std::string what) {
        result.error = std::move(what);
        return result;
    };
    std::size_t at = 0;
    while ((at = svg.find('<', at)) != std::string_view::npos) {
        // at is left on the "-->", and the loop's find for '<' moves on from there.
        if (svg.substr(at, 4) == "<!--") {
            at = svg.find("-->", at);
            if (at == std::string_view::npos) return fail("a comment without its end");
            continue;
        }
        if (svg.substr(at, 2) == "<?" || svg.substr(at, 2) == "<!") {
            at = svg.find('>', at);
            if (at == std::string_view::npos) return fail("a declaration without its end");
            continue;
        }
        Tag tag;
        if (!readTag(svg, at, tag)) return fail("a tag that is not well formed");
        // Only the viewBox's width and height are used; page bounds are taken from 0.
        if (tag.name == "svg") {
            std::vector<double> box;
            if (!numbersOf(tag.attribute("viewBox"), box) || box.size() != 4)
                return fail("no viewBox of four numbers");
            result.width = box[2];
            result.height = box[3];
        } else if (tag.name == "g" && !tag.selfClosing) {
            Affine own;
            if (!parseTransform(tag.attribute("transform"), own))
                return fail("a group transform that is not a matrix, translation or scaling");
            groups.push_back(groups.back().after(own));
        } else if (tag.name == "/g") {
            if (groups.size() == 1) return fail("a group ended that was not started");
            groups.pop_back();
        } else if (tag.name == "text" && !tag.selfClosing) {
            Affine own;
            std::vector<double> n;
            if (!parseTransform(tag.attribute("transform"), own))
                return fail("a text transform that is not a matrix, translation or scaling");
            // x and y are 0 when absent; only a single number is accepted for each, while
            // font-size is required on the text itself.
            double size = 0, x = 0, y = 0;
            if (!numbersOf(tag.attribute("font-size"), n) || n.size() != 1)
                return fail("a text without a font size");
            size = n[0];
            if (tag.has("x")) {
                if (!numbersOf(tag.attribute("x"), n) || n.size() != 1)
                    return fail("a text whose x is not a number");
                x = n[0];
            }
            if (tag.has("y")) {
                if (!numbersOf(tag.attribute("y"), n) || n.size() != 1)
                    return fail("a text whose y is not a number");
                y = n[0];
            }
            // the character data, in the text and its tspans, each at its own size
            std::vector<Run> runs;
            // Each tspan inherits the size on top unless it sets its own.
            std::vector<double> sizes{size};
            for (;;) {
                const std::size_t next = svg.find('<', at);
                if (next == std::string_view::npos) return fail("a text without its end");
                std::string data;
                if (!unescape(svg.substr(at, next - at), data))
                    return fail("a character reference that is not one");
                // Empty data between two adjacent tags makes no run.
                if (!data.empty()) runs.push_back({sizes.back(), data});
                at = next;
                Tag inner;
                if (!readTag(svg, at, inner)) return fail("a tag that is not well formed");
                if (inner.name == "/text") break;
                if (inner.name == "tspan" && !inner.selfClosing) {
                    double tspanSize = sizes.back();
                    if (inner.has("font-size")) {
                        if (!numbersOf(inner.attribute("font-size"), n) || n.size() != 1)
                            return fail("a tspan without a font size");
                        tspanSize = n[0];
                    }
                    sizes.push_back(tspanSize);
                } else if (inner.name == "/tspan") {
                    if (sizes.size() == 1) return fail("a tspan ended that was not started");
                    sizes.pop_back();
                } else if (!inner.selfClosing) {
                    return fail("a text holding <" + std::string(inner.name) + ">");
                }
            }
            TextBox box;
            double width = 0, tallest = 0;
            bool ink = false;
            for (const Run& run : runs) {
                box.text += run.text;
                width += textAdvance(run.text) * run.size;
                tallest = std::max(tallest, run.size);
                // A text of only blanks, tabs and newlines has no ink and gets no box.
                ink = ink || run.text.find_first_not_of(" \n\t") != std::string::npos;
            }
            if (!ink) continue;
            const std::string_view anchor = tag.attribute("text-anchor");
            // With width 30 at x = 100, "middle" puts the left edge at 85 and "end" at 70; any
            // other anchor starts at x.
            const double left = anchor == "middle" ? x - width / 2
                                : anchor == "end"  ? x - width
                                                   : x;
            // y is the baseline, and y grows down; the tallest run sets the height, so size 10
            // gives top y − 7.6 and bottom y + 2.4.
            const double top = y - fontAscent * tallest, bottom = y + fontDescent * tallest;
            const Affine toPage = groups.back().after(own);
            // The corners go around the rectangle in order, which overlap needs because it takes
            // consecutive corners as sides.
            box.corners = {toPage({left, top}), toPage({left + width, top}),
                           toPage({left + width, bottom}), toPage({left, bottom})};
            result.boxes.push_back(std::move(box));
        }
    }
    if (groups.size() != 1) return fail("a group that is not ended");
    // A document with no svg tag leaves the size at 0 and fails here.
    if (result.width <= 0 || result.height <= 0) return fail("no page size");
    return result;
}

std::vector<std::string> layoutFaults(const FigureTexts& texts, double gap) {
    std::vector<std::string> faults;
    // A read error is reported first; the boxes read before it are still checked.
    if (!texts.error.empty()) faults.push_back("cannot read the figure: " + texts.error);
    const std::vector<TextBox>& boxes = texts.boxes;
    for (const TextBox& box : boxes) {
        // How far the worst corner passes any edge: a corner at x = −0.5 gives 0.5.
        double beyond = 0;
        for (const PagePoint& c : box.corners) {
            beyond = std::max({beyond, -c.x, c.x - texts.width, -c.y, c.y - texts.height});
        }
        if (beyond > pageSlack)
            faults.push_back(quoted(box.text) + " reaches " + numberText(beyond) +
                             " beyond the page");
    }
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const double depth = overlap(boxes[i], boxes[j]);
            // With gap 2, boxes 1.2 apart (depth −1.2) are reported as "1.2 apart", and boxes that
            // just touch (depth 0) as "0.0 apart".
            if (depth > 0)
                faults.push_back(quoted(boxes[i].text) + " and " + quoted(boxes[j].text) +
                                 " overlap by " + numberText(depth));
            else if (depth > -gap)
                faults.push_back(quoted(boxes[i].text) + " and " + quoted(boxes[j].text) + " are " +
                                 numberText(-depth) + " apart");
        }
    }
    return faults;
}

}  // namespace biflect::support
