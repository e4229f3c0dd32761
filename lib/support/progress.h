// Progress of a long computation on standard error.
#pragma once

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace biflect::support {

// On a terminal, a bar of 40 characters redrawn in place: first once the work has taken a
// second (a quick run shows nothing), then at most ten times a second and at the end, and
// erased by finish(). Elsewhere (a file, a pipe) no bar is drawn, only the lines given to
// line(), so that a log holds one line per step and no carriage returns.
class ProgressBar {
  public:
    using Clock = std::chrono::steady_clock;

    // `label` starts the bar ("biflect-diffraction: "); `now` is the clock, for tests.
    ProgressBar(std::ostream& err, std::string label, bool terminal,
                std::function<Clock::time_point()> now = Clock::now);

    // `fraction` of the work done, 0 to 1 (clamped); `count` follows the percentage
    // ("120/400 designs"), empty for none.
    void update(double fraction, std::string_view count = {});

    // A line that stays, terminal or not; on a terminal the bar is erased first and
    // redrawn at the next update.
    void line(std::string_view text);

    // Erases the bar when one is shown.
    void finish();

  private:
    void erase();

    std::ostream& err_;
    std::string label_;
    bool terminal_;
    std::function<Clock::time_point()> now_;
    Clock::time_point start_, last_;
    bool shown_ = false;
};

// The bar as drawn after the carriage return: label, 40 characters, percentage, count.
std::string progressText(std::string_view label, double fraction, std::string_view count);

}  // namespace biflect::support
