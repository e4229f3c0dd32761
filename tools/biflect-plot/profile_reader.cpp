#include "biflect-plot/profile_reader.h"

#include <charconv>
#include <istream>
#include <string_view>

namespace biflect::tools::plot {
namespace {

std::string_view strip(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.remove_suffix(1);
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return s;
}

bool readInteger(std::string_view field, int& value) {
    field = strip(field);
    auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    return ec == std::errc() && end == field.data() + field.size() && !field.empty();
}

// An Ew.d field: no value for asterisks, NaN, Inf or -Inf; false when it is not a field.
bool readExponentField(std::string_view field, std::optional<double>& value) {
    field = strip(field);
    value.reset();
    if (field.empty()) return false;
    if (field == "NaN" || field == "Inf" || field == "-Inf") return true;
    if (field.find_first_not_of('*') == std::string_view::npos) return true;
    double number = 0;
    auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), number,
                                     std::chars_format::general);
    if (ec != std::errc() || end != field.data() + field.size()) return false;
    value = number;
    return true;
}

}  // namespace

std::optional<Profile> readProfile(std::istream& in, std::string& error) {
    constexpr std::size_t fieldWidth = 18;
    Profile profile;
    std::string line;
    if (!std::getline(in, line)) {
        error = "is empty";
        return std::nullopt;
    }
    std::string_view description = line;
    if (description.substr(0, 15) == " Gen. Subr Dia:") {
        profile.subreflector = true;
    } else if (description.substr(0, 15) != " Gen. Main Dia:") {
        error = "is not a profile file (no \"Gen. Subr Dia:\" or \"Gen. Main Dia:\" line)";
        return std::nullopt;
    }
    profile.description = std::string(strip(description));

    int count = 0, one = 0, code = 0;  // the middle integer is always 1
    if (!std::getline(in, line) || line.size() < 12 || !readInteger(line.substr(0, 4), count) ||
        !readInteger(line.substr(4, 4), one) || !readInteger(line.substr(8, 4), code) ||
        count < 0 || code != (profile.subreflector ? 1 : 0)) {
        error = "has no valid line of point count and codes";
        return std::nullopt;
    }
    for (int j = 1; j <= count; ++j) {
        if (!std::getline(in, line)) {
            error =
                "ends after " + std::to_string(j - 1) + " of " + std::to_string(count) + " points";
            return std::nullopt;
        }
        ProfilePoint point;
        if (line.size() < 2 * fieldWidth ||
            !readExponentField(std::string_view(line).substr(0, fieldWidth), point.radial) ||
            !readExponentField(std::string_view(line).substr(fieldWidth), point.axial)) {
            error = "has an unreadable point " + std::to_string(j);
            return std::nullopt;
        }
        profile.points.push_back(point);
    }
    return profile;
}

}  // namespace biflect::tools::plot
