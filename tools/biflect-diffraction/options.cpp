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

// The design's options, required unless --profiles gives the pair as tables.
constexpr const char* design[] = {"--diameter", "--rim-angle", "--k", "--sub-centre",
                                  "--feed-position"};
constexpr const char* optional[] = {
    "--beamwidth",  "--level",        "--gaussian-taper", "--feed-pattern",  "--phase-centre",
    "--unit",       "--angle-step",   "--angles",         "--out",           "--threads",
    "--figures-at", "--profiles",     "--struts",         "--feed-blockage", "--rms-main",
    "--rms-sub",    "--defocus-range"};

// What needs the pair the equal-path construction makes: the budget, the conics, the
// defocus.
constexpr const char* constructedOnly[] = {"--conics",        "--budget",   "--struts",
                                           "--feed-blockage", "--rms-main", "--rms-sub",
                                           "--defocus-range"};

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
    if (line.given("--phase-centre")) o.phaseCentre = line.number("--phase-centre");
}

// --struts N:WIDTH:R_MAIN[:R_SUB], each length within the mechanics' bounds.
budget::Struts readStruts(const CommandLine& line, float diameter) {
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
    const auto read = std::from_chars(parts[0].data(), end, s.count);
    if (read.ec != std::errc() || read.ptr != end || s.count < 1 || s.count > mostStruts)
        throw UsageError(name + ": " + quote(parts[0]) + " is not a strut count from 1 to " +
                         std::to_string(mostStruts));
    const Bounds bounds = mechanicsLengthBounds(diameter);
    s.width = checkNumber(name, parseNumber(name, parts[1]), bounds);
    s.mainRadius = checkNumber(name, parseNumber(name, parts[2]), bounds);
    if (parts.size() == 4) s.subRadius = checkNumber(name, parseNumber(name, parts[3]), bounds);
    return s;
}

void readMechanics(const CommandLine& line, Options& o) {
    budget::Mechanics& m = o.mechanics;
    if (line.given("--struts")) m.struts = readStruts(line, o.diameter);
    if (line.given("--feed-blockage"))
        m.feedDiameter = line.number("--feed-blockage", mechanicsLengthBounds(o.diameter));
    if (line.given("--rms-main"))
        m.rmsMain = line.number("--rms-main", surfaceErrorBounds(o.diameter));
    if (line.given("--rms-sub"))
        m.rmsSub = line.number("--rms-sub", surfaceErrorBounds(o.diameter));
    o.budget = line.given("--budget");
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
    for (const char* name : design) line.option(name);
    line.option("--frequency", true);
    for (const char* name : optional) line.option(name);
    line.flag("--no-limits");
    line.flag("--conics");
    line.flag("--budget");
    Options o;
    o.request = line.parse(args);
    if (o.request != Request::Run) return o;

    if (line.given("--profiles")) {
        o.profiles = line.text("--profiles");
        if (o.profiles.empty()) throw UsageError("--profiles: the file name is empty");
        for (const char* name : design)
            if (line.given(name))
                throw UsageError(std::string(name) +
                                 ": not taken with --profiles, whose tables are the design");
        if (line.given("--angle-step"))
            throw UsageError(
                "--angle-step: not taken with --profiles, which has no first-order "
                "table");
        for (const char* name : constructedOnly)
            if (line.given(name))
                throw UsageError(std::string(name) +
                                 ": not taken with --profiles; it is for a design of --k and "
                                 "positions");
    } else {
        for (const char* name : design)
            if (!line.given(name)) throw UsageError(std::string(name) + " is missing");
        o.diameter = line.number("--diameter", diameterBounds());
        o.rimAngle = line.number("--rim-angle", rimAngleBounds());
        o.k = line.number("--k", shapeFactorBounds());
        o.subCentre = line.number("--sub-centre", positionBounds(o.diameter));
        o.feedPosition = line.number("--feed-position", positionBounds(o.diameter));
    }
    readFeed(line, o);
    o.frequencies =
        values("--frequency", line.text("--frequency"), mostFrequencies, frequencyBounds());
    if (!line.given("--unit"))
        throw UsageError("--frequency needs --unit, the unit of the lengths");
    o.unit = line.choice("--unit", lengthUnits, &LengthUnit::name).code;
    if (line.given("--angle-step")) o.angleStep = line.number("--angle-step", angleStepBounds());
    o.angles = values("--angles", line.given("--angles") ? line.text("--angles") : "0:5:0.01",
                      mostAngles, patternAngleBounds());
    if (line.given("--figures-at")) {
        const float at = line.number("--figures-at", frequencyBounds());
        const bool listed = std::any_of(o.frequencies.begin(), o.frequencies.end(),
                                        [&](double f) { return float(f) == at; });
        if (!listed)
            throw UsageError("--figures-at: " + freeForm(at) +
                             " GHz is not one of the frequencies");
        o.figuresAt = at;
    }
    if (line.given("--out"))
        o.out = line.folder("--out");
    else
        checkFolderName("--out", o.out);
    if (line.given("--threads")) o.threads = line.whole("--threads", 1, mostThreads);
    o.noLimits = line.given("--no-limits");
    o.conics = line.given("--conics");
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
