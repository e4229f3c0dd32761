// Decimal text of numbers, the one syntax of every input the programs read (options, feed
// files, profile files) and the digits a message needs to compare two numbers truly; and
// the lines of an input file, whatever its line ends.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace biflect {

// What reading a number found: a number held, text that is not the decimal form, a name of
// infinity or NaN ("inf", "-Infinity", "nan"), a number beyond the largest held, or one so
// close to 0 that it would be held as 0.
enum class DecimalRead { Number, NotNumber, NotFinite, TooLarge, TooSmall };

// Whether `text` is an optional sign, digits with an optional point (at least one digit,
// before or after it) and an optional exponent (e or E, an optional sign, digits): "100",
// "-5.", ".5", "+2.5E-1". Nothing else, not even a blank: no hexadecimal, no "1d2".
bool decimalForm(std::string_view text);

// `text` in the decimal form read as the nearest float (or double) into `value`, which is
// left alone unless the result is Number. A subnormal is a number; an exact zero is one.
DecimalRead readDecimal(std::string_view text, float& value);
DecimalRead readDecimal(std::string_view text, double& value);

// `value` printed as "%.*g" with `least` significant digits, or with more, up to the 17
// that tell doubles apart, until the text read back lies on the same side of `other` as
// `value` does: "0.9996" beside 1, not "1". A value equal to `other` prints with `least`.
std::string decimalBeside(double value, double other, int least);

// `low` and `high` (low below high) printed with the same significant digits, `least` or
// as many more as show the first below the second: "32.2042" and "32.2043", not "32.2"
// and "32.2".
std::pair<std::string, std::string> decimalsApart(double low, double high, int least);

// The first line of `text`, which is removed from it with its line end: LF, CR LF or a
// lone CR, as Unix, Windows and old Mac OS files end their lines. The last line needs no
// line end.
std::string_view takeLine(std::string_view& text);

}  // namespace biflect
