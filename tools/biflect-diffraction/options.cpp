#include "biflect-diffraction/options.h"

#include <algorithm>

#include "diffraction/diffraction.h"
#include "pattern/directivity.h"
#include "support/escape.h"
#include "support/format.h"

namespace biflect::tools::diffraction {
using namespace biflect::support;
using ::biflect::diffraction::mostAngles;
using ::biflect::diffraction::mostFrequencies;
namespace {

// With --profiles (a shaped pair's tables) the design's numbers are not given.
constexpr const char* optional[] = {"--angles",     "--out",      "--threads",
                                    "--figures-at", "--profiles", "--mask"};

// The values of a range option, each within `bounds`.
std::vector<double> values(const std::string& name, const std::string& text, int most,
                           const Bounds& bounds) {
    const Sweep range = parseRange(name, text, most);
    checkValues(name, range, bounds);
    std::vector<double> list;
    for (int i = 0; i < range.count; ++i) list.push_back(range.at(i));
    return list;
}

Options parse(const std::vector<std::string>& args) {
    CommandLine line;
    for (const char* name : design::designRequired) line.option(name);
    line.option("--frequency", true);
    for (const char* name : design::designOptional) line.option(name);
    for (const char* name : optional) line.option(name);
    line.flag("--no-limits");
    Options o;
    o.request = line.parse(args);
    if (o.request != Request::Run) return o;

    design::readDesignOptions(line, o.design);
    o.frequencies =
        values("--frequency", line.text("--frequency"), mostFrequencies, frequencyBounds());
    design::readUnitOptions(line, o.design, "--frequency");
    const std::string angles = line.given("--angles") ? line.text("--angles") : "0:5:0.01";
    o.angles = values("--angles", angles, mostAngles, patternAngleBounds());
    // even steps from the decimals typed, which a .cut file's V_INI and V_INC say
    const Sweep typed = parseRange("--angles", angles, mostAngles);
    for (int i = 0; i < typed.count; ++i)
        o.cutAngles.push_back(typed.typedStart && typed.typedStep
                                  ? *typed.typedStart + i * *typed.typedStep
                                  : double(typed.at(i)));
    if (line.given("--figures-at")) {
        const float at = line.number("--figures-at", frequencyBounds());
        const bool listed = std::any_of(o.frequencies.begin(), o.frequencies.end(),
                                        [&](double f) { return float(f) == at; });
        if (!listed)
            throw UsageError("--figures-at: " + freeForm(at) +
                             " GHz is not one of the frequencies");
        o.figuresAt = at;
    }
    if (line.given("--mask")) {
        o.mask = line.text("--mask");
        if (o.mask.empty()) throw UsageError("--mask: the name is empty");
    }
    if (line.given("--out"))
        o.out = line.folder("--out");
    else
        checkFolderName("--out", o.out);
    if (line.given("--threads")) o.threads = line.whole("--threads", 1, mostThreads);
    o.noLimits = line.given("--no-limits");
    return o;
}

}  // namespace

Options parseOptions(const std::vector<std::string>& args) {
    return readOptions<Options>([&] { return parse(args); });
}

}  // namespace biflect::tools::diffraction
