/*
 * Tests row counting for stepped sweeps: countRows from start, stop, step and a constant, and
 * sweepRows for counts that cannot be represented. Each RowCount reports a representable flag
 * along with the row count.
 */
#include "numeric/rows.h"

#include <gtest/gtest.h>

namespace biflect {
namespace {

struct RowsCase {
    // constant goes unchanged to countRows; rows is the count expected, which may be zero or
    // negative when the step points away from stop.
    float start, stop, step, constant;
    int rows;
    const char* source;
};

TEST(Rows, CountsOfTheWorkedExamples) {
    const RowsCase cases[] = {
        {0, 10, 2, 1.4f, 6, "0 to 10 step 2"},
        {0, 9, 2, 1.4f, 5, "0 to 9 step 2: last row 8"},
        {0, 9.4f, 2, 1.4f, 6, "0 to 9.4 step 2: last row 10"},
        {10, 0, -2, 1.4f, 6, "descending"},
        {0, -1, 2, 1.4f, 0, "step pointing away"},
        {10, 30, 5, 1.4f, 5, "10 to 30 step 5"},
        {10, 32, 5, 1.4f, 5, "10 to 32 step 5"},
        {10, 33, 5, 1.4f, 6, "10 to 33 step 5: in double this would be 5"},
        {40, 80, 10, 1.4f, 5, "loss sweep 40 to 80"},
        {0, 10, 1, 1.4f, 11, "pattern 0 to 10 step 1"},
        {0, 10, 3, 1.4f, 4, "pattern step 3"},
        {0, 10, 2.7f, 1.4f, 5, "pattern step 2.7, last at 10.8"},
        {10, 0, -1, 1.4f, 11, "pattern descending"},
        {10, 0, 1, 1.4f, -8, "pattern step away: no rows"},
        {0, 50, 5, 1.2f, 11, "table 50 by 5"},
        {0, 50, 4.1f, 1.2f, 13, "table 50 by 4.1, last at 49.2"},
        {0, 50, 5.05f, 1.2f, 11, "table 50 by 5.05, last at 50.5"},
        {0, 60, 10, 1.2f, 7, "table 60 by 10"},
        {0, 60, 0.01f, 1.2f, 6001, "table 60 by 0.01"},
        {0, 60, 40, 1.2f, 2, "table 60 by 40"},
    };
    for (const RowsCase& c : cases) {
        const RowCount count = countRows(c.start, c.stop, c.step, c.constant);
        // Representability is checked first, since a count is only meaningful when the flag is
        // set.
        EXPECT_TRUE(count.representable) << c.source;
        EXPECT_EQ(c.rows, count.rows) << c.source;
    }
}

TEST(Rows, CountsThatCannotBeRepresented) {
    // A zero step over a nonzero span, 0/0, and a span of 1e30 unit steps all give counts that
    // cannot be represented.
    EXPECT_FALSE(sweepRows(0, 10, 0).representable);   // infinite
    EXPECT_FALSE(sweepRows(10, 10, 0).representable);  // 0/0
    EXPECT_FALSE(sweepRows(0, 1e30f, 1).representable);
    EXPECT_FALSE(sweepRows(0, -1e30f, 1).representable);
}

}  // namespace
}  // namespace biflect
