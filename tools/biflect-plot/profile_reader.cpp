#include "biflect-plot/profile_reader.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <istream>
#include <iterator>
#include <map>
#include <sstream>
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

namespace {

// A printed number and the half unit of its last digit.
struct Printed {
    double value = 0;
    double halfUnit = 0;
};

std::optional<Printed> printed(std::string_view text) {
    text = strip(text);
    double value = 0;
    auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    const std::size_t point = text.find('.');
    const int decimals = point == std::string_view::npos ? 0 : int(text.size() - point - 1);
    return Printed{value, 0.5 * std::pow(10.0, -decimals)};
}

std::optional<Printed> labelled(const std::vector<LabelledValue>& values,
                                const std::string& label) {
    for (const auto& [name, text] : values) {
        if (name == label) return printed(text);
    }
    return std::nullopt;
}

}  // namespace

std::string profileDesignMismatch(const Profile& profile,
                                  const std::vector<LabelledValue>& reflector,
                                  const std::vector<LabelledValue>& design) {
    // "Gen. Subr Dia: 100.000 THMAX:  60.00 k: 1.000 n: 0.231 f: 0.693", a number
    // running into its label when it fills its field ("n:-0.462")
    std::map<std::string, std::string> fields;
    const std::string& text = profile.description;
    const char* labels[] = {"Dia:", "THMAX:", "k:", "n:", "f:"};
    std::size_t at = 0;
    for (std::size_t l = 0; l < std::size(labels); ++l) {
        const std::size_t start = text.find(labels[l], at);
        if (start == std::string::npos) break;
        const std::size_t from = start + std::strlen(labels[l]);
        const std::size_t to =
            l + 1 < std::size(labels) ? text.find(labels[l + 1], from) : std::string::npos;
        fields[labels[l]] = text.substr(from, to == std::string::npos ? to : to - from);
        at = from;
    }
    auto field = [&](const char* name) -> std::optional<Printed> {
        auto found = fields.find(name);
        return found == fields.end() ? std::nullopt : printed(found->second);
    };
    auto differ = [](const std::optional<Printed>& a, const std::optional<Printed>& b) {
        return a && b && std::fabs(a->value - b->value) > a->halfUnit + b->halfUnit + 1e-9;
    };
    const std::optional<Printed> diameter = labelled(reflector, "Reflector diameter");
    const std::optional<Printed> rim = labelled(reflector, "Maximum angle from axis");
    const std::optional<Printed> k = labelled(reflector, "k shape factor");
    if (differ(field("Dia:"), diameter)) return "diameter";
    if (differ(field("THMAX:"), rim)) return "maximum angle";
    if (differ(field("k:"), k)) return "k shape factor";
    // n and f: the positions over origin to vertex, each printed with its own rounding
    const std::optional<Printed> vertex = labelled(reflector, "Origin to Vertex");
    for (const auto& [name, label] :
         {std::pair{"n:", "Subref Center to Origin"}, std::pair{"f:", "Feed to Origin"}}) {
        const std::optional<Printed> position = labelled(design, label);
        if (!vertex || !position || vertex->value == 0) continue;
        const double ratio = position->value / vertex->value;
        const double spread =
            (position->halfUnit + std::fabs(ratio) * vertex->halfUnit) / std::fabs(vertex->value);
        if (differ(field(name), Printed{ratio, spread}))
            return name[0] == 'n' ? "subreflector centre" : "feed position";
    }
    return {};
}

}  // namespace biflect::tools::plot
