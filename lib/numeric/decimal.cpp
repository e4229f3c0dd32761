/*
 * Reads and prints decimal numbers and splits input into lines. readDecimal rejects names of
 * infinity and NaN, then anything decimalForm refuses, and only then parses with from_chars; on
 * overflow or underflow strtod decides which end. decimalBeside and decimalsApart print with more
 * and more significant digits, reading each text back with strtod, until it keeps the order the
 * caller needs.
 */
#include "numeric/decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace biflect {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The sign is dropped and ASCII letters are lowered by hand, so "-Infinity", "+INF" and "NaN" all
// match, while "infinite" does not.
bool namesNonFinite(std::string_view text) {
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
    std::string lower;
    for (char c : text) lower += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return lower == "inf" || lower == "infinity" || lower == "nan";
}

// from_chars reads the form exactly, without the locale strtod follows and without the
// hexadecimal and "inf" it would take; it says only "out of range", and the double of
// strtod tells which end.
template <typename Number>
DecimalRead readAs(std::string_view text, Number& value) {
    // Checked before the form, because these names would otherwise come back as NotNumber.
    if (namesNonFinite(text)) return DecimalRead::NotFinite;
    if (!decimalForm(text)) return DecimalRead::NotNumber;
    // The form guarantees at least one character here; from_chars takes a leading minus but not a
    // plus, so the plus is dropped.
    const std::string_view digits = text[0] == '+' ? text.substr(1) : text;
    const char* last = digits.data() + digits.size();
    Number read = 0;
    const auto result = std::from_chars(digits.data(), last, read, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // The copy adds the terminator strtod needs; for a float, "1e39" reads as the double 1e39
        // and is TooLarge, and "1e-50" is TooSmall.
        const double wide = std::strtod(std::string(digits).c_str(), nullptr);
        return std::fabs(wide) >= 1 ? DecimalRead::TooLarge : DecimalRead::TooSmall;
    }
    if (result.ec != std::errc() || result.ptr != last) return DecimalRead::NotNumber;
    value = read;
    return DecimalRead::Number;
}

std::string printed(double value, int digits) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    return text;
}

int sideOf(double value, double other) {
    return (value > other) - (value < other);
}

// Beyond 17 significant digits every double prints as itself.
constexpr int allDigits = 17;

}  // namespace

bool decimalForm(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    }
    // Digits on both sides of the point count together: "5." and ".5" pass, while "." and "+" do
    // not.
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t exponentDigits = 0;
        while (i < text.size() && isDigit(text[i])) ++i, ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    return i == text.size();
}

DecimalRead readDecimal(std::string_view text, float& value) {
    return readAs(text, value);
}

DecimalRead readDecimal(std::string_view text, double& value) {
    return readAs(text, value);
}

std::string decimalBeside(double value, double other, int least) {
    least = std::max(least, 1);
    const int side = sideOf(value, other);
    if (side == 0) return printed(value, least);
    // With value 0.99964, other 1 and least 3, "%.3g" gives "1", which is on neither side of 1;
    // four digits give "0.9996", which is below 1 as the value is.
    for (int digits = least; digits < allDigits; ++digits) {
        const std::string text = printed(value, digits);
        if (sideOf(std::strtod(text.c_str(), nullptr), other) == side) return text;
    }
    return printed(value, allDigits);
}

std::pair<std::string, std::string> decimalsApart(double low, double high, int least) {
    // With low 32.20424, high 32.20426 and least 4, both print "32.2" (%g drops the trailing
    // zero), then "32.204", then "32.2042" and "32.2043", which are returned.
    for (int digits = std::max(least, 1); digits < allDigits; ++digits) {
        std::pair<std::string, std::string> texts{printed(low, digits), printed(high, digits)};
        if (std::strtod(texts.first.c_str(), nullptr) < std::strtod(texts.second.c_str(), nullptr))
            return texts;
    }
    return {printed(low, allDigits), printed(high, allDigits)};
}

std::string_view takeLine(std::string_view& text) {
    const std::size_t end = text.find_first_of("\r\n");
    if (end == std::string_view::npos) {
        const std::string_view line = text;
        text.remove_prefix(text.size());
        return line;
    }
    const std::string_view line = text.substr(0, end);
    std::size_t next = end + 1;
    // CR LF is consumed as one line end; LF followed by CR counts as two ends, leaving an empty
    // line between them.
    if (text[end] == '\r' && next < text.size() && text[next] == '\n') ++next;
    text.remove_prefix(next);
    return line;
}

}  // namespace biflect
