/*
 * Checks progressText's fixed-width bar and what ProgressBar writes to a stream, with a hand-moved
 * clock so timing is exact. Told it writes to a terminal, ProgressBar draws after a first second
 * has passed, redraws at most every 100 ms except at completion, and erases the bar before each
 * line and on finish. Told otherwise, it writes only its lines.
 */
#include "support/progress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <sstream>
#include <string>

namespace biflect {
using namespace biflect::support;
namespace {

using std::chrono::milliseconds;

TEST(ProgressText, FillsFortyCharactersByTheFractionDone) {
    const struct {
        double fraction;
        const char* count;
        const char* expected;
    } cases[] = {
        {0, "", "x: [........................................]   0 %"},
        {0.5, "2/4 designs", "x: [####################....................]  50 % 2/4 designs"},
        {0.024, "", "x: [........................................]   2 %"},  // 0.96 of one
        {0.026, "", "x: [#.......................................]   3 %"},
        {1, "", "x: [########################################] 100 %"},
        {1.7, "", "x: [########################################] 100 %"},  // clamped
        {-1, "", "x: [........................................]   0 %"},
        {std::nan(""), "", "x: [........................................]   0 %"},
    };
    // Filled cells are the fraction of 40 rounded down (0.024 × 40 = 0.96 gives none, 0.026 × 40 =
    // 1.04 gives one), while the percent is rounded (2.4 to 2, 2.6 to 3); values above 1 clamp,
    // and negatives and NaN count as 0.
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, progressText("x: ", c.fraction, c.count)) << c.fraction;
}

// A clock the test moves by hand.
struct FakeClock {
    // Starts at the clock's epoch; only the differences between readings matter.
    ProgressBar::Clock::time_point now{};
    void advance(int ms) { now += milliseconds(ms); }
};

TEST(ProgressBar, OnATerminalShowsOnlyAfterASecondAtMostTenTimesASecond) {
    std::ostringstream err;
    FakeClock clock;
    // `true` marks the stream as a terminal, and the lambda stands in for the real clock.
    ProgressBar bar(err, "p: ", true, [&clock] { return clock.now; });
    bar.update(0.1);
    // 999 ms after the first update, just under the one-second wait.
    clock.advance(999);
    bar.update(0.2);
    EXPECT_EQ("", err.str());  // a quick run shows nothing
    // Now exactly 1000 ms, so the next update draws.
    clock.advance(1);
    bar.update(0.25);
    const std::string first = "\r" + progressText("p: ", 0.25, "");
    EXPECT_EQ(first, err.str());
    // 99 ms after the last draw, under the 100 ms gap.
    clock.advance(99);
    bar.update(0.5);  // too soon after the last
    EXPECT_EQ(first, err.str());
    bar.update(1);  // the end is always drawn
    // Each draw begins with a carriage return to overwrite the bar, with no newline.
    const std::string end = first + "\r" + progressText("p: ", 1, "");
    EXPECT_EQ(end, err.str());
    bar.finish();
    // finish erases the drawn bar with a carriage return and an erase sequence.
    EXPECT_EQ(end + "\r\033[K", err.str());
    bar.finish();  // nothing left to erase
    EXPECT_EQ(end + "\r\033[K", err.str());
}

TEST(ProgressBar, LinesStayAndEraseTheBarFirst) {
    std::ostringstream err;
    FakeClock clock;
    ProgressBar bar(err, "p: ", true, [&clock] { return clock.now; });
    // No bar is shown yet, so the line is written without an erase before it.
    bar.line("p: 5 GHz (1 of 2)");
    clock.advance(1500);
    // 1500 ms in, so this update draws.
    bar.update(0.5, "half");
    // The bar on screen is erased before the line is written.
    bar.line("p: 10 GHz (2 of 2)");
    EXPECT_EQ(
        "p: 5 GHz (1 of 2)\n\r" + progressText("p: ", 0.5, "half") + "\r\033[Kp: 10 GHz (2 of 2)\n",
        err.str());
}

TEST(ProgressBar, ElsewhereWritesItsLinesAndNoBar) {
    std::ostringstream err;
    FakeClock clock;
    // `false`: not a terminal.
    ProgressBar bar(err, "p: ", false, [&clock] { return clock.now; });
    bar.line("p: 5 GHz (1 of 2)");
    clock.advance(5000);
    bar.update(0.5);
    bar.update(1);
    bar.line("p: 10 GHz (2 of 2)");
    bar.finish();
    // No update appears, even 5 s in and at completion.
    EXPECT_EQ("p: 5 GHz (1 of 2)\np: 10 GHz (2 of 2)\n", err.str());
}

}  // namespace
}  // namespace biflect
