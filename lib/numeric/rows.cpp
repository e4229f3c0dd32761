/*
 * countRows evaluates (stop − start)/step + constant in double, rounds it once to float, and
 * truncates it to an int only when it is finite and inside the int range. Sweep's bounds compare
 * start with its last point.
 */
#include "numeric/rows.h"

#include <algorithm>
#include <cmath>

namespace biflect {

RowCount countRows(float start, float stop, float step, float constant) {
    const float count = float((double(stop) - double(start)) / double(step) + double(constant));
    RowCount result{count, 0, false};
    if (std::isfinite(count) && std::fabs(count) < 2147483648.0f) {
        result.rows = static_cast<int>(std::trunc(count));
        result.representable = true;
    }
    return result;
}

float Sweep::low() const {
    return std::min(start, at(count - 1));
}

float Sweep::high() const {
    return std::max(start, at(count - 1));
}

}  // namespace biflect
