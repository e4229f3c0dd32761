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

constexpr const char* required[] = {"--diameter",   "--rim-angle",     "--k",
                                    "--sub-centre", "--feed-position", "--frequency"};
constexpr const char* optional[] = {"--beamwidth",    "--level",        "--gaussian-taper",
                                    "--feed-pattern", "--phase-centre", "--unit",
                                    "--angle-step",   "--angles",       "--out",
                                    "--threads",      "--figures-at",   "--feed-frequency",
                                    "--mask"};

// One feed model of the three: cos^Q, Gaussian, tabulated.
void readFeed(const CommandLine& line, Options& o) {
    switch (feedOption(line)) {
        case FeedOption::CosQ:
            o.beamwidth = line.number("--beamwidth", beamwidthBounds());
            o.level = line.level("--level", levelBounds());
            break;
        case FeedOption::Gaussian: {
            const TaperAt taper = gaussianTaper(line);
            o.gaussian = GaussianFeed{taper.taperDb, taper.angleDeg};
            break;
        }
        case FeedOption::Pattern:
            o.feedPattern = line.text("--feed-pattern");
            if (o.feedPattern.empty()) throw UsageError("--feed-pattern: the file name is empty");
            break;
    }
    const bool pattern = !o.feedPattern.empty();
    if (line.given("--phase-centre") && line.text("--phase-centre") == "fit") {
        if (!pattern)
            throw UsageError("--phase-centre fit needs --feed-pattern: only a file gives phases");
        o.fitPhaseCentre = true;
    } else if (line.given("--phase-centre")) {
        o.phaseCentre = line.number("--phase-centre");
    }
    if (line.given("--feed-frequency")) {
        if (!pattern) throw UsageError("--feed-frequency needs --feed-pattern");
        o.feedFrequency = line.number("--feed-frequency", frequencyBounds());
    }
}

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
    for (const char* name : required) line.option(name, true);
    for (const char* name : optional) line.option(name);
    line.flag("--no-limits");
    Options o;
    o.request = line.parse(args);
    if (o.request != Request::Run) return o;

    o.diameter = line.number("--diameter", diameterBounds());
    o.rimAngle = line.number("--rim-angle", rimAngleBounds());
    o.k = line.number("--k", shapeFactorBounds());
    o.subCentre = line.number("--sub-centre", positionBounds(o.diameter));
    o.feedPosition = line.number("--feed-position", positionBounds(o.diameter));
    readFeed(line, o);
    o.frequencies =
        values("--frequency", line.text("--frequency"), mostFrequencies, frequencyBounds());
    if (!line.given("--unit"))
        throw UsageError("--frequency needs --unit, the unit of the lengths");
    o.unit = line.choice("--unit", lengthUnits, &LengthUnit::name).code;
    if (line.given("--angle-step")) o.angleStep = line.number("--angle-step", angleStepBounds());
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
