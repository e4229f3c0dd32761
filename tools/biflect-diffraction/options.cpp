/*
 * Reads biflect-diffraction's command line into Options. parse registers every option and flag on
 * a CommandLine and stops right after parsing when the request is not a run. It then reads the
 * values in an order that matters: the design first, because the --profiles check and the
 * mechanics' bounds depend on it, then the frequencies before the unit options that refer to
 * --frequency. Each bad value throws UsageError naming its option, and parseOptions hands parse to
 * readOptions.
 */
#include "biflect-diffraction/options.h"

#include <algorithm>
#include <charconv>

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
constexpr const char* optional[] = {"--angles",   "--out",     "--threads",      "--figures-at",
                                    "--profiles", "--mask",    "--struts",       "--feed-blockage",
                                    "--rms-main", "--rms-sub", "--defocus-range"};

// What needs the pair the equal-path construction makes: the budget, the conics, the
// defocus.
constexpr const char* constructedOnly[] = {"--conics",        "--budget",   "--struts",
                                           "--feed-blockage", "--rms-main", "--rms-sub",
                                           "--defocus-range"};

// --struts N:WIDTH:R_MAIN[:R_SUB], each length within the mechanics' bounds.
budget::Struts readStruts(const CommandLine& line, float diameter) {
    // Splits at every colon without trimming: '4:1.5:40' gives three parts, an empty text gives
    // one empty part, and '4:1.5:40:' gives four parts, the last one empty.
    const std::string name = "--struts";
    const std::string& text = line.text(name);
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == ':')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    if (parts.size() < 3 || parts.size() > 4)
        throw UsageError(name + ": " + quote(text) + " is not N:WIDTH:R_MAIN[:R_SUB] (4:1.5:40)");
    budget::Struts s;
    const char* end = parts[0].data() + parts[0].size();
    // from_chars must consume the whole part: '4x' leaves a trailing character and is refused, and
    // a leading '+' or space is refused as well.
    const auto read = std::from_chars(parts[0].data(), end, s.count);
    if (read.ec != std::errc() || read.ptr != end || s.count < 1 || s.count > mostStruts)
        throw UsageError(name + ": " + quote(parts[0]) + " is not a strut count from 1 to " +
                         std::to_string(mostStruts));
    // The width and both radii share one range, derived from the main reflector's diameter.
    const Bounds bounds = mechanicsLengthBounds(diameter);
    s.width = checkNumber(name, parseNumber(name, parts[1]), bounds);
    s.mainRadius = checkNumber(name, parseNumber(name, parts[2]), bounds);
    // With three parts, subRadius keeps its default.
    if (parts.size() == 4) s.subRadius = checkNumber(name, parseNumber(name, parts[3]), bounds);
    return s;
}

void readMechanics(const CommandLine& line, Options& o) {
    budget::Mechanics& m = o.mechanics;
    if (line.given("--struts")) m.struts = readStruts(line, o.design.diameter);
    if (line.given("--feed-blockage"))
        m.feedDiameter = line.number("--feed-blockage", mechanicsLengthBounds(o.design.diameter));
    if (line.given("--rms-main"))
        m.rmsMain = line.number("--rms-main", surfaceErrorBounds(o.design.diameter));
    if (line.given("--rms-sub"))
        m.rmsSub = line.number("--rms-sub", surfaceErrorBounds(o.design.diameter));
    o.budget = line.given("--budget");
    // Any of the four mechanics options turns the budget on, just as --budget itself does.
    for (const char* implies : {"--struts", "--feed-blockage", "--rms-main", "--rms-sub"})
        o.budget = o.budget || line.given(implies);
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
    for (const char* name : design::designRequired) line.option(name);
    line.option("--frequency", true);
    for (const char* name : design::designOptional) line.option(name);
    for (const char* name : optional) line.option(name);
    line.flag("--no-limits");
    line.flag("--conics");
    line.flag("--budget");
    Options o;
    o.request = line.parse(args);
    // Any request other than a run returns here, before any value is read.
    if (o.request != Request::Run) return o;

    design::readDesignOptions(line, o.design);
    // readDesignOptions has to run first because it fills the profiles; a pair given by --profiles
    // refuses each constructed-only option.
    if (!o.design.profiles.empty())
        for (const char* name : constructedOnly)
            if (line.given(name))
                throw UsageError(std::string(name) +
                                 ": not taken with --profiles; it is for a design of --k and "
                                 "positions");
    o.frequencies =
        values("--frequency", line.text("--frequency"), mostFrequencies, frequencyBounds());
    design::readUnitOptions(line, o.design, "--frequency");
    const std::string angles = line.given("--angles") ? line.text("--angles") : "0:5:0.01";
    // By the help's rule that a range includes its stop, the default 0:5:0.01 gives 501 angles
    // from 0 to 5 degrees.
    o.angles = values("--angles", angles, mostAngles, patternAngleBounds());
    // even steps from the decimals typed, which a .cut file's V_INI and V_INC say
    const Sweep typed = parseRange("--angles", angles, mostAngles);
    for (int i = 0; i < typed.count; ++i)
        o.cutAngles.push_back(typed.typedStart && typed.typedStep
                                  ? *typed.typedStart + i * *typed.typedStep
                                  : double(typed.at(i)));
    if (line.given("--figures-at")) {
        const float at = line.number("--figures-at", frequencyBounds());
        // The comparison is in float, so a --figures-at value matches a frequency of the range
        // when both round to the same float.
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
    // The default folder name is checked too.
    if (line.given("--out"))
        o.out = line.folder("--out");
    else
        checkFolderName("--out", o.out);
    if (line.given("--threads")) o.threads = line.whole("--threads", 1, mostThreads);
    o.noLimits = line.given("--no-limits");
    o.conics = line.given("--conics");
    // Runs after readDesignOptions, whose diameter bounds the mechanics' lengths.
    readMechanics(line, o);
    if (line.given("--defocus-range"))
        o.defocusRange = line.number("--defocus-range", defocusBounds());
    return o;
}

}  // namespace

Options parseOptions(const std::vector<std::string>& args) {
    return readOptions<Options>([&] { return parse(args); });
}

}  // namespace biflect::tools::diffraction
