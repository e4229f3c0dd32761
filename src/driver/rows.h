// Row counts of sweeps and tables: the integer part of (stop - start)/step + constant.
#pragma once

#include <string>

namespace biflect {

struct RowCount {
    float count;         // (stop - start)/step + constant, rounded to float once
    int rows;            // its integer part; meaningful only when representable
    bool representable;  // finite and within the 32-bit range
};

// The count is held in single precision before it is truncated, so that 10 to 33 in
// steps of 5 gives 6 rows (in double the sum falls just short of 6).
RowCount countRows(float start, float stop, float step, float constant);

inline RowCount sweepRows(float start, float stop, float step) {
    return countRows(start, stop, step, 1.4f);
}

// A one-line reason why a count is refused: "6001 rows; allowed are 3 to 3610".
std::string rowsRefusal(const RowCount& count, int fewest, int most);

}  // namespace biflect
