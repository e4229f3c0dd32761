/*
 * Reads a feed pattern file into a FeedPatternTable. readBoundedFile loads the text up to a byte
 * limit, and parseFeedPattern takes it line by line: it splits fields on blanks and commas, checks
 * the column count, the size of each number and the order of the angles, then stores degrees as
 * radians. A table that passes every row goes to completeFeedPattern. Each refusal records a line
 * number and a message, built with the shown helpers, and feedFileMessage joins them to the path.
 */
#include "illumination/feed_file.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "numeric/angles.h"
#include "numeric/decimal.h"

namespace biflect {
namespace {

constexpr double radiansPerDegree = piDouble / 180;
// Fields longer than this are cut short in messages and end in "...".
constexpr std::size_t longestShownField = 24;

// Indexed by field position, so a message names the column the bad field stands in.
const char* const columnNames[] = {"angle", "E-plane dB", "H-plane dB", "E-plane phase",
                                   "H-plane phase"};
// Sizes past any pattern's, that keep the power's exponentials and the unwrapping exact:
// dB beyond 1000, phases beyond a thousand turns, rows closer than a micro-degree.
const double largestValue[] = {0, 1000, 1000, 360000, 360000};  // the angle's: below
constexpr double closestAngles = 1e-6;

}  // namespace

// Printable ASCII is kept as it is and every other byte becomes \xNN, so a byte 0xC3 shows as
// \xc3; at most 24 bytes of the field are shown.
std::string shownField(std::string_view field) {
    std::string out;
    for (std::size_t i = 0; i < field.size() && i < longestShownField; ++i) {
        const unsigned char c = static_cast<unsigned char>(field[i]);
        if (c >= 0x20 && c < 0x7f) {
            out += char(c);
        } else {
            // Five bytes hold the four characters of \xNN and the terminator.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    if (field.size() > longestShownField) out += "...";
    return out;
}

// A number of the file as it was written ("angle 1.0000000001 within 1e-06 degree of 1"),
// as Python's repr writes it.
std::string shownNumber(double value) {
    char text[32];
    const double size = std::fabs(value);
    // Fixed notation is used for 0 and for sizes from 1e-4 up to 1e16, scientific otherwise. With
    // no precision given, to_chars writes the shortest text that reads back as the same double:
    // 1e-06 stays 1e-06 and 360000 stays 360000.
    const auto format = value == 0 || (size >= 1e-4 && size < 1e16) ? std::chars_format::fixed
                                                                    : std::chars_format::scientific;
    const auto result = std::to_chars(text, text + sizeof text, value, format);
    return std::string(text, result.ptr);
}

std::string shownSize(std::size_t bytes) {
    // Only whole multiples take the larger unit: 2097152 bytes is "2 MiB", and 1536 bytes stays
    // "1536 bytes".
    if (bytes >= (std::size_t(1) << 20) && bytes % (std::size_t(1) << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

// Blanks and tabs separate fields, and one comma may stand between two fields. A comma with no
// field before it, two commas in a row, or a trailing comma returns false: "1, 2 3" gives three
// fields, while ",1", "1,,2" and "1," are refused. A line with no fields returns true and leaves
// fields empty.
bool splitFields(std::string_view line, std::vector<std::string_view>& fields) {
    fields.clear();
    bool afterComma = true;  // a comma before any field is an empty one
    bool sawComma = false;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t') {
            ++i;
        } else if (c == ',') {
            if (afterComma) return false;
            afterComma = sawComma = true;
            ++i;
        } else {
            std::size_t j = i;
            while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != ',') ++j;
            fields.push_back(line.substr(i, j - i));
            afterComma = false;
            i = j;
        }
    }
    return !(sawComma && afterComma);  // a trailing comma
}

FeedFileResult parseFeedPattern(std::string_view text) {
    FeedFileResult result;
    // Resets the shared table before returning a copy of result, so a refused parse never hands
    // out a partly filled table.
    auto refuse = [&](int line, std::string what) {
        result.table.reset();
        result.line = line;
        result.error = std::move(what);
        return result;
    };
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    auto table = std::make_shared<FeedPatternTable>();
    result.table = table;
    std::size_t columns = 0;
    std::vector<std::string_view> fields;
    int lineNumber = 0;
    double previous = 0;  // the last row's angle, degrees
    while (!text.empty()) {
        std::string_view line = takeLine(text);
        ++lineNumber;
        // Everything from '#' on is a comment, so a line holding only a comment gives no fields
        // and is skipped.
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        if (!splitFields(line, fields)) return refuse(lineNumber, "an empty field between commas");
        if (fields.empty()) continue;
        // The first row with fields fixes the column count. Since 4 or more than 5 columns are
        // refused, every stored row has 3 or 5.
        if (columns == 0) columns = fields.size();
        if (fields.size() < 3)
            return refuse(lineNumber, "a missing column: " + std::to_string(fields.size()) +
                                          (fields.size() == 1 ? " value" : " values") +
                                          " where angle, E-plane dB and H-plane dB are needed");
        if (fields.size() == 4 || fields.size() > 5)
            return refuse(lineNumber, std::to_string(fields.size()) +
                                          " columns: angle, E-plane dB and H-plane dB, then both "
                                          "phases or neither");
        if (fields.size() != columns)
            return refuse(lineNumber, std::to_string(fields.size()) +
                                          " columns where the first row has " +
                                          std::to_string(columns));
        // Phase columns that are absent stay 0, so a three-column file stores zero phases.
        double value[5] = {0, 0, 0, 0, 0};
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const std::string_view field = fields[i];
            const std::string name = columnNames[i];
            switch (readDecimal(field, value[i])) {
                case DecimalRead::Number:
                    break;
                case DecimalRead::NotNumber:
                    return refuse(lineNumber,
                                  name + " '" + shownField(field) + "' is not a number");
                case DecimalRead::NotFinite:
                    return refuse(lineNumber,
                                  name + " '" + shownField(field) + "' is not a finite number");
                case DecimalRead::TooLarge:
                    // an angle past any double is out of order or beyond 180, said below
                    if (i == 0) {
                        // In row 0, either infinity then fails the test for a first angle of 0.
                        value[i] = field[0] == '-' ? -HUGE_VAL : HUGE_VAL;
                        break;
                    }
                    return refuse(lineNumber, name + " " + shownField(field) + " is beyond " +
                                                  shownNumber(largestValue[i]) + " in size");
                case DecimalRead::TooSmall:
                    return refuse(lineNumber,
                                  name + " " + shownField(field) + " is too close to 0 to be held");
            }
            // The angle is left out here; it is bounded by the previous row and by 180 below.
            if (i > 0 && std::fabs(value[i]) > largestValue[i])
                return refuse(lineNumber, name + " " + shownNumber(value[i]) + " is beyond " +
                                              shownNumber(largestValue[i]) + " in size");
        }
        const int row = table->rows;
        // Tested before storing, so a file of exactly feedPatternCapacity rows passes and the row
        // after it is refused.
        if (row == feedPatternCapacity)
            return refuse(lineNumber, "more than " + std::to_string(feedPatternCapacity) + " rows");
        const double angle = value[0];
        // An infinite angle from TooLarge is shown as the file's text, since shownNumber would
        // write "inf".
        const std::string angleText =
            std::isfinite(angle) ? shownNumber(angle) : shownField(fields[0]);
        if (row == 0 && angle != 0)
            return refuse(lineNumber, "the first angle is " + angleText + ", not 0");
        // Equality is tested before order, so a repeated angle gets its own message rather than
        // "out of order".
        if (row > 0 && angle == previous)
            return refuse(lineNumber, "angle " + angleText + " repeated");
        if (row > 0 && angle < previous)
            return refuse(lineNumber,
                          "angle " + angleText + " out of order: after " + shownNumber(previous));
        // After the two tests above, each angle must exceed the last by at least 1e-6 degree:
        // 1.0000005 after 1 is refused here.
        if (row > 0 && angle - previous < closestAngles)
            return refuse(lineNumber, "angle " + angleText + " within " +
                                          shownNumber(closestAngles) + " degree of " +
                                          shownNumber(previous));
        previous = angle;
        // Angles thus run from 0 up to 180 degrees, and 180 itself is kept.
        if (angle > 180) return refuse(lineNumber, "angle " + angleText + " beyond 180");
        // Angles and phases are stored in radians, and dB values as read.
        table->angle[row] = angle * radiansPerDegree;
        table->eDb[row] = value[1];
        table->hDb[row] = value[2];
        table->ePhase[row] = value[3] * radiansPerDegree;
        table->hPhase[row] = value[4] * radiansPerDegree;
        // Records the file line of the last stored row, with comment and blank lines counted.
        table->lastLine = lineNumber;
        table->rows = row + 1;
    }
    if (table->rows < 2)
        return refuse(0, table->rows == 0 ? "no rows" : "one row: a pattern needs two at least");
    completeFeedPattern(*table);
    return result;
}

bool readBoundedFile(const std::string& path, std::size_t mostBytes, std::string& text,
                     std::string& error) {
    text.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    std::vector<char> buffer(1 << 16);
    std::size_t got = 0;
    // a folder opens and fails on its first read, with the system's reason
    while ((got = std::fread(buffer.data(), 1, buffer.size(), file)) > 0) {
        text.append(buffer.data(), got);
        if (text.size() > mostBytes) {
            std::fclose(file);
            error = "larger than " + shownSize(mostBytes);
            return false;
        }
    }
    const bool failed = std::ferror(file) != 0;
    // errno is saved before fclose, which may change it.
    const int reason = errno;
    std::fclose(file);
    if (failed) {
        error = std::strerror(reason);
        return false;
    }
    return true;
}

FeedFileResult readFeedPattern(const std::string& path, std::size_t mostBytes) {
    std::string text;
    FeedFileResult result;
    // A failed read returns only its message; parsing needs the whole text in memory.
    if (!readBoundedFile(path, mostBytes, text, result.error)) return result;
    return parseFeedPattern(text);
}

std::string feedFileMessage(const std::string& path, const FeedFileResult& result) {
    return path + (result.line > 0 ? ":" + std::to_string(result.line) : "") + ": " + result.error;
}

}  // namespace biflect
