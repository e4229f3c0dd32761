#include "driver/format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace biflect {
namespace {

std::string fitRight(int w, const std::string& text) {
    if (w <= 0) return std::string();
    // For example, fitRight(3, "1234") gives "***".
    if (static_cast<int>(text.size()) > w) return std::string(w, '*');
    return std::string(w - text.size(), ' ') + text;
}

std::string notFinite(int w, float value) {
    if (std::isnan(value)) return fitRight(w, "NaN");
    return fitRight(w, value < 0 ? "-Inf" : "Inf");
}

// Rounds the digit string up by one unit in its last place; true when a carry leaves the
// front (all nines).
bool roundUp(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return false;
        }
        *it = '0';
    }
    return true;
}

}  // namespace

std::string F(int w, int d, float value) {
    if (!std::isfinite(value)) return notFinite(w, value);
    // Every float has a finite decimal expansion of at most 149 places: print it exactly,
    // then only the first dropped digit decides the rounding (half away from zero).
    char exact[256];
    // d must run from 0 to 149, so that the digit after the kept ones lies within the 150 printed
    // places. For example, F(3,2,0.375f) keeps "037"; the next digit, '5', rounds it to "038", and
    // "0.38" is too wide, so the field holds ".38".
    std::snprintf(exact, sizeof exact, "%.150f", std::fabs(static_cast<double>(value)));
    std::string text(exact);
    const std::size_t point = text.find('.');
    std::string digits = text.substr(0, point) + text.substr(point + 1, d);
    const char next = text[point + 1 + d];
    // For example, 99.5 with d 0: "99" rounds to "00" with a carry, a '1' goes in front, and the
    // field holds "100.".
    if (next >= '5' && roundUp(digits)) digits.insert(digits.begin(), '1');
    std::string whole = digits.substr(0, digits.size() - d);
    const std::string fraction = digits.substr(digits.size() - d);
    // The sign comes from the value itself, so a small negative value that rounds to zero prints
    // as "-0.00".
    const std::string sign = value < 0 ? "-" : "";
    std::string full = sign + whole + "." + fraction;
    if (whole == "0" && static_cast<int>(full.size()) > w) full = sign + "." + fraction;
    return fitRight(w, full);
}

std::string E(int w, int d, float value) {
    if (!std::isfinite(value)) return notFinite(w, value);
    const std::string sign = value < 0 ? "-" : "";
    std::string digits(d, '0');
    int exponent = 0;
    if (value != 0) {
        char exact[256];
        std::snprintf(exact, sizeof exact, "%.150e", std::fabs(static_cast<double>(value)));
        const std::string text(exact);
        const std::size_t mark = text.find('e');
        const std::string all = text.substr(0, 1) + text.substr(2, mark - 2);
        digits = all.substr(0, d);
        // %.150e puts one digit before the point, while this form puts the point before the first
        // digit, hence the +1. d runs from 1 to 150. For example, 999.5f with d 3: "999" carries
        // to "100", the exponent goes from 3 to 4, and the field holds "0.100E+04".
        exponent = std::atoi(text.c_str() + mark + 1) + 1;
        if (all[d] >= '5' && roundUp(digits)) {
            digits = "1" + digits.substr(0, d - 1);
            ++exponent;
        }
    }
    char tail[16];
    // Float exponents stay within two digits, so the tail is always four characters.
    std::snprintf(tail, sizeof tail, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    std::string full = sign + "0." + digits + tail;
    if (static_cast<int>(full.size()) > w) full = sign + "." + digits + tail;
    return fitRight(w, full);
}

std::string I(int w, long long value) {
    return fitRight(w, std::to_string(value));
}

std::string A(int w, std::string_view text) {
    if (w <= 0) return std::string();
    // Text that does not fit is cut to its first w characters instead of being starred.
    if (static_cast<int>(text.size()) >= w) return std::string(text.substr(0, w));
    return std::string(w - text.size(), ' ') + std::string(text);
}

}  // namespace biflect
