#include "illumination/feed_file.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "numeric/angles.h"

namespace biflect {
namespace {

constexpr double radiansPerDegree = piDouble / 180;
constexpr std::size_t longestShownField = 24;

// A field as the message shows it: printable ASCII kept, other bytes as \xNN, cut short.
std::string shown(std::string_view field) {
    std::string out;
    for (std::size_t i = 0; i < field.size() && i < longestShownField; ++i) {
        const unsigned char c = static_cast<unsigned char>(field[i]);
        if (c >= 0x20 && c < 0x7f) {
            out += char(c);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    if (field.size() > longestShownField) out += "...";
    return out;
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string size(std::size_t bytes) {
    if (bytes >= (std::size_t(1) << 20) && bytes % (std::size_t(1) << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

// The fields of one line without its comment; false for an empty field between commas.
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

const char* const columnNames[] = {"angle", "E-plane dB", "H-plane dB", "E-plane phase",
                                   "H-plane phase"};
// Sizes past any pattern's, that keep the power's exponentials and the unwrapping exact:
// dB beyond 1000, phases beyond a thousand turns, rows closer than a micro-degree.
const double largestValue[] = {0, 1000, 1000, 360000, 360000};  // the angle's: below
constexpr double closestAngles = 1e-6;

}  // namespace

FeedFileResult parseFeedPattern(std::string_view text) {
    FeedFileResult result;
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
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!splitFields(line, fields)) return refuse(lineNumber, "an empty field between commas");
        if (fields.empty()) continue;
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
        double value[5] = {0, 0, 0, 0, 0};
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const std::string field(fields[i]);
            char* stop = nullptr;
            value[i] = std::strtod(field.c_str(), &stop);
            if (stop != field.c_str() + field.size())
                return refuse(lineNumber, std::string(columnNames[i]) + " '" + shown(field) +
                                              "' is not a number");
            if (!std::isfinite(value[i]))
                return refuse(lineNumber, std::string(columnNames[i]) + " '" + shown(field) +
                                              "' is not a finite number");
            if (i > 0 && std::fabs(value[i]) > largestValue[i])
                return refuse(lineNumber, std::string(columnNames[i]) + " " + number(value[i]) +
                                              " is beyond " + number(largestValue[i]) + " in size");
        }
        const int row = table->rows;
        if (row == feedPatternCapacity)
            return refuse(lineNumber, "more than " + std::to_string(feedPatternCapacity) + " rows");
        const double angle = value[0];
        if (row == 0 && angle != 0)
            return refuse(lineNumber, "the first angle is " + number(angle) + ", not 0");
        if (row > 0 && angle == previous)
            return refuse(lineNumber, "angle " + number(angle) + " repeated");
        if (row > 0 && angle < previous)
            return refuse(lineNumber,
                          "angle " + number(angle) + " out of order: after " + number(previous));
        if (row > 0 && angle - previous < closestAngles)
            return refuse(lineNumber, "angle " + number(angle) + " within " +
                                          number(closestAngles) + " degree of " + number(previous));
        previous = angle;
        if (angle > 180) return refuse(lineNumber, "angle " + number(angle) + " beyond 180");
        table->angle[row] = angle * radiansPerDegree;
        table->eDb[row] = value[1];
        table->hDb[row] = value[2];
        table->ePhase[row] = value[3] * radiansPerDegree;
        table->hPhase[row] = value[4] * radiansPerDegree;
        table->lastLine = lineNumber;
        table->rows = row + 1;
    }
    if (table->rows < 2)
        return refuse(0, table->rows == 0 ? "no rows" : "one row: a pattern needs two at least");
    completeFeedPattern(*table);
    return result;
}

FeedFileResult readFeedPattern(const std::string& path, std::size_t mostBytes) {
    FeedFileResult result;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        result.error = std::strerror(errno);
        return result;
    }
    std::string text;
    std::vector<char> buffer(1 << 16);
    std::size_t got = 0;
    // a folder opens and fails on its first read, with the system's reason
    while ((got = std::fread(buffer.data(), 1, buffer.size(), file)) > 0) {
        text.append(buffer.data(), got);
        if (text.size() > mostBytes) {
            std::fclose(file);
            result.error = "larger than " + size(mostBytes);
            return result;
        }
    }
    const bool failed = std::ferror(file) != 0;
    const int reason = errno;
    std::fclose(file);
    if (failed) {
        result.error = std::strerror(reason);
        return result;
    }
    return parseFeedPattern(text);
}

std::string feedFileMessage(const std::string& path, const FeedFileResult& result) {
    return path + (result.line > 0 ? ":" + std::to_string(result.line) : "") + ": " + result.error;
}

}  // namespace biflect
