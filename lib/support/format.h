// Fixed-width fields of the output layouts: Fw.d, Ew.d, Iw and Aw. Each returns exactly
// w characters; a number that does not fit is w asterisks. Values that are not finite
// print right-justified as NaN, Inf or -Inf (asterisks when the field is narrower).
#pragma once

#include <string>
#include <string_view>

namespace biflect::support {

// Ends the current line inside a record; a record that starts with it starts with an
// empty line, or merely ends a prompt line that no echo has ended.
inline constexpr std::string_view slash = "\n";

// Fixed point, rounded half away from zero on the exact binary value; the zero before
// the point is dropped when the field has no room for it.
std::string F(int w, int d, float value);

// 0.d...dE+xx with d significant digits, the carry of rounding moving the exponent.
std::string E(int w, int d, float value);

std::string I(int w, long long value);

// Free form, as echoes show a value: the shortest text that reads back to the same float.
std::string freeForm(float value);

// A shorter text is preceded by blanks, a longer one cut to its first w characters.
std::string A(int w, std::string_view text);

// One number through a printf conversion ("%.3f", "%g"), for CSV cells and figure text.
// A value that rounds to zero is written without a sign: "0.00", not "-0.00".
std::string formatted(const char* format, double value);

// The text without its minus sign when the number it starts with has no digit but zeros
// ("-0.000" and "-0.0E+00", not "-0.001"); any other text as it is.
std::string withoutNegativeZero(std::string text);

}  // namespace biflect::support

#include <initializer_list>
#include <ostream>

namespace biflect::support {

// One output record to a stream: its items, then the line end.
inline void record(std::ostream& out, std::initializer_list<std::string_view> items) {
    for (std::string_view item : items) out << item;
    out << '\n';
}

}  // namespace biflect::support
