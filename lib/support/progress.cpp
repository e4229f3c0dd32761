/*
 * Draws a text progress bar on standard error, throttled by the clock given at construction and
 * erased before any lasting line.
 */
#include "support/progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace biflect::support {

std::string progressText(std::string_view label, double fraction, std::string_view count) {
    constexpr int width = 40;
    const double done = std::isnan(fraction) ? 0 : std::clamp(fraction, 0.0, 1.0);
    // Truncated: 0.5 gives 20 '#' and 20 '.', and 0.99 gives 39 '#'; NaN counts as 0.
    const int filled = int(done * width);
    char percent[16];
    std::snprintf(percent, sizeof percent, "%3.0f %%", 100 * done);
    std::string text(label);
    text += '[';
    text.append(std::size_t(filled), '#');
    text.append(std::size_t(width - filled), '.');
    text += "] ";
    text += percent;
    if (!count.empty()) {
        text += ' ';
        text += count;
    }
    return text;
}

ProgressBar::ProgressBar(std::ostream& err, std::string label, bool terminal,
                         std::function<Clock::time_point()> now)
    : err_(err),
      label_(std::move(label)),
      terminal_(terminal),
      now_(std::move(now)),
      start_(now_()) {}

void ProgressBar::update(double fraction, std::string_view count) {
    // Off a terminal shown_ stays false, so erase writes nothing and only line() output appears.
    if (!terminal_) return;
    const Clock::time_point now = now_();
    if (now - start_ < std::chrono::seconds(1)) return;
    // Redraws within 100 ms of the last are skipped unless the work is complete, so the finished
    // bar is not held back by the throttle.
    if (shown_ && now - last_ < std::chrono::milliseconds(100) && fraction < 1) return;
    last_ = now;
    err_ << '\r' << progressText(label_, fraction, count) << std::flush;
    shown_ = true;
}

void ProgressBar::line(std::string_view text) {
    // erase clears shown_, so the next update redraws without waiting 100 ms.
    erase();
    err_ << text << '\n' << std::flush;
}

void ProgressBar::finish() {
    erase();
}

void ProgressBar::erase() {
    // carriage return, then erase to the end of the line
    if (shown_) err_ << "\r\033[K" << std::flush;
    shown_ = false;
}

}  // namespace biflect::support
