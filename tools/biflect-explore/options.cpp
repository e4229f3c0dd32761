#include "biflect-explore/options.h"

#include <charconv>
#include <cmath>
#include <map>
#include <optional>

#include "numeric/rows.h"
#include "support/format.h"

namespace biflect::tools::explore {
using namespace biflect::support;
using namespace biflect::design;
namespace {

// A reason to refuse the command line, carried to the one place that reports it.
struct Refusal {
    std::string message;
};

float number(const std::string& option, const std::string& text) {
    float value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec == std::errc::result_out_of_range)
        throw Refusal{option + ": " + text + " is not a finite number"};
    if (ec != std::errc() || ptr != end || text.empty())
        throw Refusal{option + ": \"" + text + "\" is not a number"};
    if (!std::isfinite(value)) throw Refusal{option + ": " + text + " is not a finite number"};
    return value;
}

// START:STOP:STEP, or a single value for an axis of one point.
Axis axis(const std::string& option, const std::string& text) {
    Axis a;
    const std::size_t first = text.find(':');
    if (first == std::string::npos) {
        a.start = a.stop = number(option, text);
        a.step = 1;
    } else {
        const std::size_t second = text.find(':', first + 1);
        if (second == std::string::npos || text.find(':', second + 1) != std::string::npos)
            throw Refusal{option + ": \"" + text + "\" is not START:STOP:STEP"};
        a.start = number(option, text.substr(0, first));
        a.stop = number(option, text.substr(first + 1, second - first - 1));
        a.step = number(option, text.substr(second + 1));
    }
    if (a.step == 0) throw Refusal{option + ": the step is zero"};
    const RowCount rows = sweepRows(a.start, a.stop, a.step);
    if (!rows.representable || rows.rows > int(mostPoints))
        throw Refusal{option + ": " + text + " has more than " + std::to_string(mostPoints) +
                      " points"};
    if (rows.rows < 1) throw Refusal{option + ": " + text + " has no point (stop before start)"};
    a.count = rows.rows;
    return a;
}

int lengthUnit(const std::string& text) {
    const char* names[] = {"in", "ft", "cm", "m"};
    for (int unit = 1; unit <= 4; ++unit) {
        if (text == names[unit - 1] || text == std::to_string(unit)) return unit;
    }
    throw Refusal{"--unit: \"" + text + "\" is not one of in, ft, cm, m"};
}

int threadCount(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value < 1 || value > 256)
        throw Refusal{"--threads: \"" + text + "\" is not a count from 1 to 256"};
    return value;
}

constexpr const char* required[] = {"--diameter",      "--rim-angle", "--k",    "--sub-centre",
                                    "--feed-position", "--beamwidth", "--level"};
constexpr const char* optional[] = {"--angle-step",       "--frequency", "--unit",
                                    "--max-sub-diameter", "--out",       "--threads"};

bool knownOption(const std::string& name) {
    for (const char* option : required)
        if (name == option) return true;
    for (const char* option : optional)
        if (name == option) return true;
    return false;
}

Options only(Options::Action action) {
    Options options;
    options.action = action;
    return options;
}

Options parse(const std::vector<std::string>& args) {
    std::map<std::string, std::string> given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") return only(Options::Action::Help);
        if (arg == "--version") return only(Options::Action::Version);
        if (arg.rfind("--", 0) != 0) throw Refusal{"unexpected argument \"" + arg + "\""};
        const std::size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        if (!knownOption(name)) throw Refusal{"unknown option " + name};
        std::string value;
        if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
        } else {
            if (i + 1 == args.size()) throw Refusal{name + " needs a value"};
            value = args[++i];
        }
        if (!given.emplace(name, value).second) throw Refusal{name + " is given twice"};
    }
    for (const char* name : required) {
        if (!given.count(name)) throw Refusal{"missing " + std::string(name)};
    }

    Options options;
    Problem& p = options.problem;
    p.diameter = number("--diameter", given["--diameter"]);
    p.rimAngle = number("--rim-angle", given["--rim-angle"]);
    p.k = number("--k", given["--k"]);
    p.subCentre = axis("--sub-centre", given["--sub-centre"]);
    p.feedPosition = axis("--feed-position", given["--feed-position"]);
    p.beamwidth = number("--beamwidth", given["--beamwidth"]);
    p.level = number("--level", given["--level"]);
    if (given.count("--angle-step")) p.angleStep = number("--angle-step", given["--angle-step"]);
    if (given.count("--unit")) p.unit = lengthUnit(given["--unit"]);
    if (given.count("--frequency")) {
        p.frequency = number("--frequency", given["--frequency"]);
        if (!(*p.frequency > 0)) throw Refusal{"--frequency: the frequency must be positive"};
        if (!p.unit) throw Refusal{"--frequency needs --unit, the unit of the lengths"};
    }
    if (given.count("--max-sub-diameter"))
        p.maxSubDiameter = number("--max-sub-diameter", given["--max-sub-diameter"]);
    if (given.count("--out")) {
        options.out = given["--out"];
        if (options.out.empty()) throw Refusal{"--out: the folder name is empty"};
    }
    if (given.count("--threads")) options.threads = threadCount(given["--threads"]);

    if (pointCount(p) > mostPoints)
        throw Refusal{"the grid has " + std::to_string(pointCount(p)) + " points, more than " +
                      std::to_string(mostPoints)};
    if (!angleStepFits(p)) {
        const RowCount rows = feedTableRows(p.rimAngle, p.angleStep);
        throw Refusal{"--angle-step " + freeForm(p.angleStep) + " gives " +
                      (rows.representable ? std::to_string(rows.rows) : std::string("no")) +
                      " table rows for a rim angle of " + freeForm(p.rimAngle) +
                      "; the table holds " + std::to_string(fewestTableRows) + " to " +
                      std::to_string(tableCapacity)};
    }
    return options;
}

}  // namespace

Options parseOptions(const std::vector<std::string>& args) {
    try {
        return parse(args);
    } catch (const Refusal& refusal) {
        Options options;
        options.action = Options::Action::Usage;
        options.error = refusal.message;
        return options;
    }
}

}  // namespace biflect::tools::explore
