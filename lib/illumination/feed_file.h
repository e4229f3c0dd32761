// The feed-pattern file: a pattern as horn software and measurement ranges export it, read
// into a FeedPatternTable. No printing: a refusal is returned with its line.
//
// One row a line: angle (degrees from the axis), E-plane dB, H-plane dB, and optionally
// E-plane phase and H-plane phase (degrees), separated by blanks, tabs or a comma; the
// same number of columns (3 or 5) on every row. Each value is a decimal number as the
// options take one (numeric/decimal.h: no hexadecimal, inf or nan). '#' starts a comment
// to the end of the line; blank lines, LF, CR LF and CR-only line ends and a UTF-8
// byte-order mark are taken. The first angle is 0, each next one larger, the last at most
// 180.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "illumination/feed_pattern.h"

namespace biflect {

// The largest file read: a full table of five columns takes about 200 KiB.
inline constexpr std::size_t feedFileMostBytes = std::size_t(4) << 20;

// A completed table, or what is wrong: `line` the 1-based line of the fault, 0 for the
// file as a whole (it cannot be read, it is too large, it holds too few rows).
struct FeedFileResult {
    std::shared_ptr<FeedPatternTable> table;  // null when refused
    int line = 0;
    std::string error;  // one clause: "angle 5 is not above the angle before it, 5"
    bool ok() const { return table != nullptr; }
};

// The text of a file, read as above.
FeedFileResult parseFeedPattern(std::string_view text);

// The file at `path`, at most `mostBytes`: one that cannot be opened or read gives the
// system's reason.
FeedFileResult readFeedPattern(const std::string& path, std::size_t mostBytes = feedFileMostBytes);

// "FILE:LINE: what is wrong", or "FILE: what is wrong" for the file as a whole.
std::string feedFileMessage(const std::string& path, const FeedFileResult& result);

}  // namespace biflect
