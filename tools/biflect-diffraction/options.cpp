#include "biflect-diffraction/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>

namespace biflect::tools::diffraction {
namespace {

struct Usage {
    std::string message;
};

std::optional<double> number(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double numberOf(const std::string& name, const std::string& text) {
    std::optional<double> value = number(text);
    if (!value) throw Usage{"--" + name + " takes a number, not \"" + text + "\""};
    return *value;
}

// "start:stop:step", or one value when `single` allows it; rows in steps from start,
// stop included when the range is a whole number of steps (to a millionth of a step).
std::vector<double> range(const std::string& name, const std::string& text, bool single, int most) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    for (;;) {
        std::size_t colon = text.find(':', at);
        parts.push_back(text.substr(at, colon == std::string::npos ? colon : colon - at));
        if (colon == std::string::npos) break;
        at = colon + 1;
    }
    const std::string form = single ? "a value or START:STOP:STEP" : "START:STOP:STEP";
    if (!(parts.size() == 3 || (single && parts.size() == 1)))
        throw Usage{"--" + name + " takes " + form + ", not \"" + text + "\""};
    std::vector<double> values;
    for (const std::string& part : parts) {
        std::optional<double> value = number(part);
        if (!value) throw Usage{"--" + name + " takes " + form + ", not \"" + text + "\""};
        values.push_back(*value);
    }
    if (values.size() == 1) return values;
    const double start = values[0], stop = values[1], step = values[2];
    if (!(step > 0)) throw Usage{"--" + name + " needs a positive step"};
    if (stop < start) throw Usage{"--" + name + " needs STOP not below START"};
    const double count = std::floor((stop - start) / step + 1e-6) + 1;
    if (count > most)
        throw Usage{"--" + name + " gives more than " + std::to_string(most) + " values"};
    std::vector<double> rows;
    for (int i = 0; i < int(count); ++i) rows.push_back(start + i * step);
    return rows;
}

const std::map<std::string, int> unitCodes{{"in", 1}, {"ft", 2}, {"cm", 3}, {"m", 4}};

Options parse(const std::vector<std::string>& args) {
    const std::vector<std::string> required{"diameter",      "rim-angle", "k",     "sub-centre",
                                            "feed-position", "beamwidth", "level", "frequency"};
    const std::vector<std::string> optional{"unit", "angle-step", "angles", "out", "threads"};
    std::map<std::string, std::string> given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.rfind("--", 0) != 0 || arg.size() == 2)
            throw Usage{"unexpected argument \"" + arg + "\""};
        std::string name = arg.substr(2), value;
        std::size_t equals = name.find('=');
        bool known = false;
        for (const auto* list : {&required, &optional}) {
            for (const std::string& option : *list)
                known = known || option == name.substr(0, equals);
        }
        if (!known) throw Usage{"unknown option \"" + arg + "\""};
        if (equals != std::string::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        } else {
            if (i + 1 == args.size()) throw Usage{"--" + name + " needs a value"};
            value = args[++i];
        }
        if (given.count(name)) throw Usage{"--" + name + " is given twice"};
        given[name] = value;
    }
    for (const std::string& option : required) {
        if (!given.count(option)) throw Usage{"--" + option + " is missing"};
    }

    Options o;
    auto positive = [&](const std::string& name) {
        double value = numberOf(name, given[name]);
        if (!(value > 0)) throw Usage{"--" + name + " must be positive"};
        return float(value);
    };
    o.diameter = positive("diameter");
    o.rimAngle = float(numberOf("rim-angle", given["rim-angle"]));
    if (!(o.rimAngle > 0 && o.rimAngle < 180))
        throw Usage{"--rim-angle must lie between 0 and 180 degrees"};
    o.k = float(numberOf("k", given["k"]));
    if (!(o.k >= 0 && o.k <= 2)) throw Usage{"--k must lie from 0 to 2"};
    o.subCentre = float(numberOf("sub-centre", given["sub-centre"]));
    o.feedPosition = float(numberOf("feed-position", given["feed-position"]));
    o.beamwidth = positive("beamwidth");
    if (!(o.beamwidth < 360)) throw Usage{"--beamwidth must be below 360 degrees"};
    o.level = float(numberOf("level", given["level"]));
    if (o.level == 0) throw Usage{"--level must not be 0 dB"};
    o.frequencies = range("frequency", given["frequency"], true, mostFrequencies);
    for (double f : o.frequencies) {
        if (!(f > 0)) throw Usage{"--frequency must be positive"};
    }
    if (given.count("unit")) {
        auto code = unitCodes.find(given["unit"]);
        if (code == unitCodes.end())
            throw Usage{"--unit takes in, ft, cm or m, not \"" + given["unit"] + "\""};
        o.unit = code->second;
    }
    if (given.count("angle-step")) o.angleStep = positive("angle-step");
    o.angles =
        range("angles", given.count("angles") ? given["angles"] : "0:5:0.01", false, mostAngles);
    for (double a : o.angles) {
        if (!(std::fabs(a) <= 90)) throw Usage{"--angles must lie within 90 degrees of the axis"};
    }
    if (given.count("out")) {
        o.out = given["out"];
        if (o.out.empty()) throw Usage{"--out needs a folder name"};
    }
    if (given.count("threads")) {
        double threads = numberOf("threads", given["threads"]);
        if (!(threads >= 1 && threads <= 256 && threads == std::floor(threads)))
            throw Usage{"--threads takes a whole number from 1 to 256"};
        o.threads = int(threads);
    }
    return o;
}

}  // namespace

Options parseOptions(const std::vector<std::string>& args) {
    Options o;
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") o.action = Options::Action::Help;
        if (arg == "--version" && o.action != Options::Action::Help)
            o.action = Options::Action::Version;
    }
    if (o.action != Options::Action::Run) return o;
    try {
        return parse(args);
    } catch (const Usage& usage) {
        o.action = Options::Action::Usage;
        o.error = usage.message;
        return o;
    }
}

}  // namespace biflect::tools::diffraction
