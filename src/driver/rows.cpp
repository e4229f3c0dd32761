/*
 * Counts the rows a sweep or table would take, and words the refusal of a count outside an allowed
 * range.
 */
#include "driver/rows.h"

#include <cmath>

namespace biflect {

RowCount countRows(float start, float stop, float step, float constant) {
    const float count = float((double(stop) - double(start)) / double(step) + double(constant));
    RowCount result{count, 0, false};
    // 2147483648 is 2^31, so a float below it truncates into int's range. NaN or infinite counts
    // leave rows at 0 and representable false.
    if (std::isfinite(count) && std::fabs(count) < 2147483648.0f) {
        result.rows = static_cast<int>(std::trunc(count));
        result.representable = true;
    }
    return result;
}

std::string rowsRefusal(const RowCount& count, int fewest, int most) {
    const std::string range = fewest == most
                                  ? std::to_string(most)
                                  : std::to_string(fewest) + " to " + std::to_string(most);
    if (!count.representable) return "no countable number of rows; allowed are " + range;
    return std::to_string(count.rows) + " rows; allowed are " + range;
}

}  // namespace biflect
