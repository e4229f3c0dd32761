// Row counts of sweeps and tables: the integer part of (stop - start)/step + constant.
#pragma once

#include <optional>

namespace biflect {

// Sweeps count with 1.4: a quotient that is 0.6 short of a whole number still gets its
// row, so a stop that rounding leaves just below a row is not lost.
inline constexpr float sweepRowConstant = 1.4f;

struct RowCount {
    float count;         // (stop - start)/step + constant, rounded to float once
    int rows;            // its integer part; meaningful only when representable
    bool representable;  // finite and within the 32-bit range
};

// The count is held in single precision before it is truncated, so that 10 to 33 in
// steps of 5 gives 6 rows (in double the sum falls just short of 6).
RowCount countRows(float start, float stop, float step, float constant);

inline RowCount sweepRows(float start, float stop, float step) {
    return countRows(start, stop, step, sweepRowConstant);
}

// Whether the count is a whole number of rows from `fewest` to `most`.
inline bool rowsWithin(const RowCount& count, int fewest, int most) {
    return count.representable && count.rows >= fewest && count.rows <= most;
}

// START:STOP:STEP with its count of values (sweepRows), as a sweep steps it.
struct Sweep {
    float start = 0;
    float stop = 0;
    float step = 1;
    int count = 1;

    // The start and step as the user typed them, where known: the values come from these
    // in double, so that each is the float nearest the decimal meant (-1 + 41 x 0.01 is
    // -0.59, not the -0.59000003 that the float step 0.01 gives) and reads back as itself.
    std::optional<double> typedStart = std::nullopt, typedStep = std::nullopt;

    // The i-th value, i from 0: start + i step in double, stored as float.
    float at(int i) const {
        if (typedStart && typedStep) return float(*typedStart + double(i) * *typedStep);
        return float(double(start) + double(i) * double(step));
    }
    float low() const;   // the smallest of the values
    float high() const;  // the largest
};

}  // namespace biflect
