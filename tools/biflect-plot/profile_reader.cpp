/*
 * Reads a reflector profile file and compares its description line with a report's printed values.
 * The first line must begin with the subreflector or main-reflector description. The second holds
 * three four-character integer fields: the point count, a middle integer, and a code of 1 for a
 * subreflector or 0 for a main reflector. Each following line holds one point as two strict
 * decimal numbers. Failures fill ProfileError with a one-based line number, or 0 for the file as a
 * whole. profileDesignMismatch reads the description's labelled numbers and names the first one
 * that differs from the report by more than the rounding of both printings.
 */
#include "biflect-plot/profile_reader.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <istream>
#include <iterator>
#include <map>
#include <string_view>

#include "support/escape.h"
#include "support/text_lines.h"

namespace biflect::tools::plot {
namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

bool readInteger(std::string_view field, int& value) {
    field = trimmed(field);
    auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    // The empty check comes after from_chars, so an all-blank field fails even though it would
    // match no digits.
    return ec == std::errc() && end == field.data() + field.size() && !field.empty();
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The fields of a line separated by blanks or tabs.
std::vector<std::string_view> fieldsOf(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        const std::size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t') ++at;
        // Runs of blanks give no empty fields, so "  1.5\t\t2.0 " yields two fields.
        if (at > start) fields.push_back(line.substr(start, at - start));
    }
    return fields;
}

// A field shown in a message: quoted, escaped, cut short when long.
std::string shown(std::string_view field) {
    return support::quote(field);
}

}  // namespace

std::optional<double> decimalNumber(std::string_view text) {
    // [sign] (digits [. digits*] | . digits) [(e|E) [sign] digits]
    std::size_t i = 0;
    // "1.", ".5" and "-3e+2" pass this syntax check. "." has no digits, "1e" has no exponent
    // digits, and "0x1" stops at x, so each returns nullopt; "inf" and "nan" fail for lack of
    // digits.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t exponentDigits = 0;
        while (i < text.size() && isDigit(text[i])) ++i, ++exponentDigits;
        if (exponentDigits == 0) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;
    // from_chars takes no plus sign; the syntax is already checked
    std::string_view number = text;
    if (number.front() == '+') number.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value,
                                           std::chars_format::general);
    // "1e400" passes the syntax check but does not fit a double: from_chars reports out of range,
    // and isfinite also guards the value.
    if (ec != std::errc() || end != number.data() + number.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<Profile> readProfile(const support::TextLines& lines, ProfileError& error) {
    Profile profile;
    error = {};
    auto refuse = [&](std::size_t line, std::string what) {
        error = {line, std::move(what)};
        return std::nullopt;
    };
    if (lines.empty()) return refuse(0, "is empty");
    const std::string_view description = lines[0];
    // The leading space is part of the match, and the first line decides which code the counts
    // line must carry.
    if (description.substr(0, 15) == " Gen. Subr Dia:") {
        profile.subreflector = true;
    } else if (description.substr(0, 15) != " Gen. Main Dia:") {
        return refuse(0,
                      "is not a profile file (no \"Gen. Subr Dia:\" or \"Gen. Main Dia:\" line)");
    }
    profile.description = std::string(trimmed(description));

    int count = 0, one = 0, code = 0;  // the middle integer is always 1
    const std::string_view counts = lines.size() > 1 ? lines[1] : std::string_view();
    // The fields are fixed columns 0–3, 4–7 and 8–11. For example, "  25   1   1" gives 25 points
    // with code 1, which is accepted only after a " Gen. Subr Dia:" line.
    if (counts.size() < 12 || !readInteger(counts.substr(0, 4), count) ||
        !readInteger(counts.substr(4, 4), one) || !readInteger(counts.substr(8, 4), code) ||
        count < 0 || code != (profile.subreflector ? 1 : 0))
        return refuse(0, "has no valid line of point count and codes");
    // The subtraction cannot wrap, because a file shorter than two lines has already been refused.
    // Lines after the last point are not read.
    if (lines.size() - 2 < std::size_t(count))
        return refuse(0, "ends after " + std::to_string(lines.size() - 2) + " of " +
                             std::to_string(count) + " points");
    constexpr const char* names[] = {"radial coordinate", "axial coordinate"};
    for (int j = 1; j <= count; ++j) {
        // Point j lies on one-based file line j + 2, the number used in messages; lines is
        // zero-based, hence line - 1.
        const std::size_t line = std::size_t(j) + 2;
        const std::vector<std::string_view> fields = fieldsOf(lines[line - 1]);
        if (fields.size() != 2)
            return refuse(line, "point " + std::to_string(j) +
                                    ": expected two numbers, the radial and the axial "
                                    "coordinate, found " +
                                    std::to_string(fields.size()));
        std::optional<double> values[2];
        for (int k = 0; k < 2; ++k) {
            values[k] = decimalNumber(fields[std::size_t(k)]);
            if (!values[k])
                return refuse(line, std::string(names[k]) + " " + shown(fields[std::size_t(k)]) +
                                        " is not a finite decimal number");
        }
        profile.points.push_back({values[0], values[1]});
    }
    return profile;
}

std::optional<Profile> readProfile(std::istream& in, ProfileError& error, std::size_t mostBytes) {
    support::TextLines lines;
    // The byte limit is the caller's, while the line limit is always maxReportLines.
    const support::TextRead read = support::readTextLines(in, mostBytes, maxReportLines, lines);
    if (read != support::TextRead::Whole) {
        error = {
            0, read == support::TextRead::Failed ? "cannot be read" : sizeRefusal(read, mostBytes)};
        return std::nullopt;
    }
    return readProfile(lines, error);
}

namespace {

// A printed number and the half unit of its last digit.
struct Printed {
    double value = 0;
    double halfUnit = 0;
};

std::optional<Printed> printed(std::string_view text) {
    text = trimmed(text);
    const std::optional<double> value = decimalNumber(text);
    if (!value) return std::nullopt;
    const std::size_t point = text.find('.');
    // The half unit comes from the digits after the point: "100.000" gives 0.0005 and "60" gives
    // 0.5.
    const int decimals = point == std::string_view::npos ? 0 : int(text.size() - point - 1);
    return Printed{*value, 0.5 * std::pow(10.0, -decimals)};
}

std::optional<Printed> labelled(const std::vector<LabelledValue>& values,
                                const std::string& label) {
    // The first value with the label wins; nullopt if none has it.
    for (const auto& [name, text] : values) {
        if (name == label) return printed(text);
    }
    return std::nullopt;
}

}  // namespace

std::string profileDesignMismatch(const Profile& profile,
                                  const std::vector<LabelledValue>& reflector,
                                  const std::vector<LabelledValue>& design) {
    // "Gen. Subr Dia: 100.000 THMAX:  60.00 k: 1.000 n: 0.231 f: 0.693", a number
    // running into its label when it fills its field ("n:-0.462")
    std::map<std::string, std::string> fields;
    const std::string& text = profile.description;
    const char* labels[] = {"Dia:", "THMAX:", "k:", "n:", "f:"};
    std::size_t at = 0;
    // Labels are searched in this order, each after the end of the previous label, and a value
    // runs up to the next label. For example, "n:-0.462 f: 0.693" gives n the text "-0.462 ",
    // which printed trims. If a label is missing, the loop stops and it and every later label stay
    // unset.
    for (std::size_t l = 0; l < std::size(labels); ++l) {
        const std::size_t start = text.find(labels[l], at);
        if (start == std::string::npos) break;
        const std::size_t from = start + std::strlen(labels[l]);
        const std::size_t to =
            l + 1 < std::size(labels) ? text.find(labels[l + 1], from) : std::string::npos;
        fields[labels[l]] = text.substr(from, to == std::string::npos ? to : to - from);
        at = from;
    }
    auto field = [&](const char* name) -> std::optional<Printed> {
        auto found = fields.find(name);
        return found == fields.end() ? std::nullopt : printed(found->second);
    };
    auto differ = [](const std::optional<Printed>& a, const std::optional<Printed>& b) {
        // Two values differ only when both are known and apart by more than both half units. For
        // example, 100.000 and 100.00 allow 0.0005 + 0.005, so a gap of 0.004 is accepted.
        return a && b && std::fabs(a->value - b->value) > a->halfUnit + b->halfUnit + 1e-9;
    };
    const std::optional<Printed> diameter = labelled(reflector, "Reflector diameter");
    const std::optional<Printed> rim = labelled(reflector, "Maximum angle from axis");
    const std::optional<Printed> k = labelled(reflector, "k shape factor");
    if (differ(field("Dia:"), diameter)) return "diameter";
    if (differ(field("THMAX:"), rim)) return "maximum angle";
    if (differ(field("k:"), k)) return "k shape factor";
    // n and f: the positions over origin to vertex, each printed with its own rounding
    const std::optional<Printed> vertex = labelled(reflector, "Origin to Vertex");
    for (const auto& [name, label] :
         {std::pair{"n:", "Subref Center to Origin"}, std::pair{"f:", "Feed to Origin"}}) {
        const std::optional<Printed> position = labelled(design, label);
        // A missing value, or a vertex of zero that would divide by zero, skips the comparison
        // instead of refusing.
        if (!vertex || !position || vertex->value == 0) continue;
        const double ratio = position->value / vertex->value;
        // The rounding of both printed numbers carries into the ratio. For example, a position of
        // 23.10 (half unit 0.005) over a vertex of 100.0 (0.05) gives a ratio of 0.231 and a
        // spread of (0.005 + 0.231 × 0.05) / 100 ≈ 0.000166, added to the 0.0005 of the file's "n:
        // 0.231".
        const double spread =
            (position->halfUnit + std::fabs(ratio) * vertex->halfUnit) / std::fabs(vertex->value);
        if (differ(field(name), Printed{ratio, spread}))
            return name[0] == 'n' ? "subreflector centre" : "feed position";
    }
    // An empty result means no difference was found, including when nothing could be compared.
    return {};
}

}  // namespace biflect::tools::plot
