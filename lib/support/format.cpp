/*
 * Writes numbers into fixed-width Fw.d, Ew.d, Iw and Aw fields, and has helpers for free-form and
 * printf text. F and E take their digits from the exact binary value. scaledRounded multiplies the
 * float's 24-bit significand by a power of ten in 128-bit arithmetic and rounds half away from
 * zero. When that is out of reach, they fall back to a full printf expansion rounded on its first
 * dropped digit. fitRight then right-justifies the text, or fills the field with asterisks.
 */
#include "support/format.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace biflect::support {
namespace {

using Wide = unsigned __int128;

// E's buffer: sign, zero, point, at most 17 digits and four exponent characters stay well within
// it.
constexpr int maxField = 64;

// An empty field for w ≤ 0; otherwise, for example, w = 5 and "12.5" give " 12.5", and a text
// longer than w gives w asterisks.
std::string fitRight(int w, const char* text, int length) {
    if (w <= 0) return std::string();
    if (length > w) return std::string(w, '*');
    std::string field(w - length, ' ');
    return field.append(text, length);
}

std::string notFinite(int w, float value) {
    if (std::isnan(value)) return fitRight(w, "NaN", 3);
    return value < 0 ? fitRight(w, "-Inf", 4) : fitRight(w, "Inf", 3);
}

Wide powerOfTen(int n) {
    Wide p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// |value| * 10^scale rounded half away from zero, exactly: a float is m * 2^e with m below
// 2^24, so for the magnitudes a field can show the product fits in 128 bits. False when
// it does not (the caller then takes the slow exact path).
bool scaledRounded(float value, int scale, Wide& rounded, Wide& floorPart) {
    int e = 0;
    const double fraction = std::frexp(std::fabs(double(value)), &e);
    // frexp gives a fraction in [0.5, 1), and scaling it by 2^24 makes an exact integer; 2.5 is
    // 0.625 × 2^2, so m = 10485760 and e = −22.
    const std::uint64_t m = static_cast<std::uint64_t>(std::ldexp(fraction, 24));
    e -= 24;  // |value| = m * 2^e
    // These bounds keep m × 10^scale × 2^e below 2^121, within 128 bits.
    if (scale > 17 || scale < -18 || e > 40) return false;
    bool half = false;
    if (scale >= 0) {
        const Wide x = Wide(m) * powerOfTen(scale);
        if (e >= 0) {
            floorPart = x << e;
        } else if (-e >= 120) {
            floorPart = 0;
        } else {
            const int s = -e;
            floorPart = x >> s;
            const Wide rest = x - (floorPart << s);
            // The dropped part is at least a half; for 2.5 at scale 0, floor is 2, rest is 2^21 =
            // 2^(s−1), so rounded becomes 3.
            half = rest >= (Wide(1) << (s - 1));
        }
    } else {
        // A fractional value at a negative scale goes to the caller's slow path.
        if (e < 0) return false;
        const Wide x = Wide(m) << e;
        const Wide divisor = powerOfTen(-scale);
        floorPart = x / divisor;
        half = 2 * (x % divisor) >= divisor;
    }
    rounded = floorPart + (half ? 1 : 0);
    return true;
}

// Decimal digits of n, at least `minimum` of them; returns the count.
int digitsOf(Wide n, int minimum, char* out) {
    char reversed[48];
    int count = 0;
    do {
        reversed[count++] = char('0' + int(n % 10));
        n /= 10;
    } while (n != 0);
    while (count < minimum) reversed[count++] = '0';
    for (int i = 0; i < count; ++i) out[i] = reversed[count - 1 - i];
    return count;
}

// The slow exact path for magnitudes no field can use: every float has a finite decimal
// expansion, printed in full, of which only the first dropped digit decides the rounding.
bool roundUp(char* digits, int count) {
    for (int i = count - 1; i >= 0; --i) {
        if (digits[i] != '9') {
            ++digits[i];
            return false;
        }
        digits[i] = '0';
    }
    return true;
}

// Digits of |value| rounded to d decimals, at least d + 1 of them; returns the count.
int fixedDigits(float value, int d, char* digits) {
    Wide rounded = 0, floorPart = 0;
    if (std::fabs(value) < 1e19f && d <= 17 && scaledRounded(value, d, rounded, floorPart))
        return digitsOf(rounded, d + 1, digits);
    char text[256];
    // 150 decimals hold the whole expansion of any float, and d ≤ 60 leaves the first dropped
    // digit in the text.
    std::snprintf(text, sizeof text, "%.150f", std::fabs(double(value)));
    const int point = int(std::strchr(text, '.') - text);
    std::memcpy(digits, text, point);
    std::memcpy(digits + point, text + point + 1, d);
    int count = point + d;
    if (text[point + 1 + d] >= '5' && roundUp(digits, count)) {
        std::memmove(digits + 1, digits, count);
        digits[0] = '1';
        ++count;
    }
    return count;
}

}  // namespace

std::string F(int w, int d, float value) {
    if (!std::isfinite(value)) return notFinite(w, value);
    if (d < 0 || d > 60) return std::string(w > 0 ? w : 0, '*');
    char digits[256];
    const int count = fixedDigits(value, d, digits);
    char text[320];
    int length = 0;
    if (value < 0) text[length++] = '-';
    const int whole = count - d;
    const bool droppableZero = whole == 1 && digits[0] == '0';
    const int full = length + whole + 1 + d;
    // The zero is dropped only when the full text does not fit: F(4,3,0.5) needs 5 characters and
    // gives ".500".
    const int start = droppableZero && full > w ? 1 : 0;
    for (int i = start; i < whole; ++i) text[length++] = digits[i];
    text[length++] = '.';
    for (int i = whole; i < count; ++i) text[length++] = digits[i];
    return fitRight(w, text, length);
}

std::string E(int w, int d, float value) {
    if (!std::isfinite(value)) return notFinite(w, value);
    if (d < 1 || d > 17) return std::string(w > 0 ? w : 0, '*');
    char digits[160];
    int exponent = 0;
    // Zero prints as all-zero digits with exponent 0, such as "0.000E+00".
    std::memset(digits, '0', d);
    if (value != 0) {
        // exponent k with 10^(k-1) <= |value| < 10^k, found from the exact digits
        int k = int(std::floor(std::log10(std::fabs(double(value))))) + 1;
        Wide rounded = 0, floorPart = 0;
        bool exact = false;
        for (int attempt = 0; attempt < 3; ++attempt) {
            exact = scaledRounded(value, d - k, rounded, floorPart);
            if (!exact) break;
            if (floorPart >= powerOfTen(d)) {
                ++k;
            } else if (floorPart < powerOfTen(d - 1)) {
                --k;
            } else {
                break;
            }
        }
        if (exact) {
            // A rounding carry: 0.9996 with d = 3 rounds to 1000, which becomes digits 100 with k
            // = 1, giving 0.100E+01.
            if (rounded == powerOfTen(d)) {
                rounded = powerOfTen(d - 1);
                ++k;
            }
            digitsOf(rounded, d, digits);
            exponent = k;
        } else {
            char text[256];
            std::snprintf(text, sizeof text, "%.150e", std::fabs(double(value)));
            const char* mark = std::strchr(text, 'e');
            digits[0] = text[0];
            std::memcpy(digits + 1, text + 2, d - 1);
            // "%.150e" writes d.ddd…e±xx; one is added to the exponent because the field's form is
            // 0.ddd.
            exponent = std::atoi(mark + 1) + 1;
            // text[d + 1] is the first dropped digit: index 0 holds the first digit and index 1
            // the point.
            if (text[d + 1] >= '5' && roundUp(digits, d)) {
                digits[0] = '1';
                ++exponent;
            }
        }
    }
    char text[maxField];
    int length = 0;
    if (value < 0) text[length++] = '-';
    const int full = length + 2 + d + 4;
    // The leading zero is written only when the whole text fits in w.
    if (full <= w) text[length++] = '0';
    text[length++] = '.';
    std::memcpy(text + length, digits, d);
    length += d;
    length += std::snprintf(text + length, 8, "E%c%02d", exponent < 0 ? '-' : '+',
                            std::abs(exponent) % 100);
    return fitRight(w, text, length);
}

std::string I(int w, long long value) {
    char text[24];
    const int length = std::snprintf(text, sizeof text, "%lld", value);
    return fitRight(w, text, length);
}

// std::to_chars with no precision gives the shortest text that reads back to the same float.
std::string freeForm(float value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string A(int w, std::string_view text) {
    if (w <= 0) return std::string();
    if (static_cast<int>(text.size()) >= w) return std::string(text.substr(0, w));
    return std::string(w - text.size(), ' ').append(text);
}

std::string formatted(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return withoutNegativeZero(text);
}

std::string withoutNegativeZero(std::string out) {
    // "-0.00" scans to the end with zeros seen and loses its sign; "-0.001" stops at '1' and keeps
    // it; "-0.0E+00" stops at 'E' and loses it.
    if (out.empty() || out[0] != '-') return out;
    // the digits of the number up to its exponent, if any: all zeros leave no sign
    std::size_t end = 1;
    bool digit = false;
    while (end < out.size() && (out[end] == '0' || out[end] == '.')) {
        digit = digit || out[end] == '0';
        ++end;
    }
    const bool more = end < out.size() && out[end] >= '1' && out[end] <= '9';
    if (digit && !more) out.erase(0, 1);
    return out;
}

}  // namespace biflect::support
