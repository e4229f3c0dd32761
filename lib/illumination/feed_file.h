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
#include <vector>

#include "illumination/feed_pattern.h"

namespace biflect {

// The largest file read: a full table of five columns takes about 200 KiB.
inline constexpr std::size_t feedFileMostBytes = std::size_t(4) << 20;

// The formats a feed pattern is read from (feed_formats.h reads the three of other
// programs).
enum class FeedFormat { Table, TicraCut, CstFarField, FekoFarField };

// A completed table, or what is wrong: `line` the 1-based line of the fault, 0 for the
// file as a whole (it cannot be read, it is too large, it holds too few rows).
struct FeedFileResult {
    std::shared_ptr<FeedPatternTable> table;  // null when refused
    int line = 0;
    std::string error;  // one clause: "angle 5 is not above the angle before it, 5"
    FeedFormat format = FeedFormat::Table;
    double frequencyGhz = 0;  // the pattern's frequency when the file or the caller gives it
    bool ok() const { return table != nullptr; }
};

// The text of a file, read as above.
FeedFileResult parseFeedPattern(std::string_view text);

// The file at `path`, at most `mostBytes`: one that cannot be opened or read gives the
// system's reason.
FeedFileResult readFeedPattern(const std::string& path, std::size_t mostBytes = feedFileMostBytes);

// "FILE:LINE: what is wrong", or "FILE: what is wrong" for the file as a whole.
std::string feedFileMessage(const std::string& path, const FeedFileResult& result);

// What the readers of input files share.
// A field of a file as a message shows it: printable ASCII kept, other bytes as \xNN, cut
// short after 24 characters.
std::string shownField(std::string_view field);
// The shortest text that reads back as `value`, so that two numbers that differ never print
// alike; fixed point from 1e-4 to 1e16 in size (400000, not 4e+05).
std::string shownNumber(double value);
// A size in bytes as a refusal says it: "4 MiB", "64 KiB", "100 bytes".
std::string shownSize(std::size_t bytes);
// The whole file at `path` into `text`, or false with `error`: the system's reason, or
// "larger than SIZE" as soon as more than `mostBytes` are read.
bool readBoundedFile(const std::string& path, std::size_t mostBytes, std::string& text,
                     std::string& error);
// The fields of one line, separated by blanks, tabs or a comma; false for an empty field
// between commas or a trailing comma.
bool splitFields(std::string_view line, std::vector<std::string_view>& fields);

}  // namespace biflect
