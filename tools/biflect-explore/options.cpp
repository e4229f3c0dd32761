/*
 * Turns biflect-explore's arguments into Options. parse registers every option name on a
 * CommandLine and lets it read the arguments. It returns at once for any request but a run.
 * Otherwise it reads the main reflector, the two ranges of the grid, the feed through readFeed,
 * and then the options that only count alongside others. Any combination that cannot be used
 * throws UsageError. parseOptions runs parse through the support layer's readOptions.
 */
#include "biflect-explore/options.h"

#include <limits>

#include "design/design_options.h"
#include "design/search_text.h"
#include "numeric/rows.h"
#include "pattern/directivity.h"
#include "support/escape.h"
#include "support/format.h"

namespace biflect::tools::explore {
using namespace biflect::support;
using namespace biflect::design;
namespace {

// Registered as required, so each must appear for a run.
constexpr const char* required[] = {"--diameter", "--rim-angle", "--k", "--sub-centre",
                                    "--feed-position"};
// Each one is read only when the command line says it was given, or by feedOption, so a field
// keeps its default when its option is left out.
constexpr const char* optional[] = {"--beamwidth",        "--level",
                                    "--gaussian-taper",   "--feed-pattern",
                                    "--feed-frequency",   "--angle-step",
                                    "--frequency",        "--unit",
                                    "--max-sub-diameter", "--min-sub-wavelengths",
                                    "--po-grid",          "--min-sub-diameter",
                                    "--phase-centre",     "--out",
                                    "--threads",          "--feed-time-convention"};

// One feed model of the three; a pattern file's name is kept, to be read by the run.
void readFeed(const CommandLine& line, Options& o) {
    Problem& p = o.problem;
    // The three models fill different places. cos^Q sets the Problem's beamwidth and level,
    // Gaussian replaces p.feed, and a pattern only records the file name for the run to read.
    switch (feedOption(line)) {
        case FeedOption::CosQ:
            p.beamwidth = line.number("--beamwidth", beamwidthBounds());
            p.level = line.level("--level", levelBounds());
            break;
        case FeedOption::Gaussian: {
            const TaperAt taper = gaussianTaper(line);
            p.feed = GaussianFeed{taper.taperDb, taper.angleDeg};
            break;
        }
        case FeedOption::Pattern:
            o.feedPattern = line.text("--feed-pattern");
            if (o.feedPattern.empty()) throw UsageError("--feed-pattern: the file name is empty");
            break;
    }
    // This relies on the switch above having set feedPattern. --feed-frequency only picks among a
    // file's patterns, so without a file it is refused.
    if (line.given("--feed-frequency")) {
        if (o.feedPattern.empty()) throw UsageError("--feed-frequency needs --feed-pattern");
        o.feedFrequency = line.number("--feed-frequency", frequencyBounds());
    }
    // Told whether a file was given, since only a file's phases have a time convention.
    o.physicsConvention = readTimeConvention(line, !o.feedPattern.empty());
}

Options parse(const std::vector<std::string>& args) {
    CommandLine line;
    for (const char* name : required) line.option(name, true);
    for (const char* name : optional) line.option(name);
    Options options;
    // Help, version or a refused line come back as a request other than Run, and then no option is
    // read.
    options.request = line.parse(args);
    if (options.request != Request::Run) return options;

    Problem& p = options.problem;
    p.diameter = line.number("--diameter", diameterBounds());
    p.rimAngle = line.number("--rim-angle", rimAngleBounds());
    p.k = line.number("--k", shapeFactorBounds());
    // The position bounds depend on the diameter just read, so --diameter must be read first. Each
    // range holds at most mostPoints values.
    p.subCentre = line.range("--sub-centre", int(mostPoints), positionBounds(p.diameter));
    p.feedPosition = line.range("--feed-position", int(mostPoints), positionBounds(p.diameter));
    readFeed(line, options);
    if (line.given("--angle-step")) p.angleStep = line.number("--angle-step", angleStepBounds());
    // The chosen entry's code is stored. Without --unit, p.unit stays unset, which the --frequency
    // check below tests.
    if (line.given("--unit")) p.unit = line.choice("--unit", lengthUnits, &LengthUnit::name).code;
    if (line.given("--frequency")) {
        p.frequency = line.number("--frequency", frequencyBounds());
        // A frequency cannot turn lengths into wavelengths without knowing their unit.
        if (!p.unit) throw UsageError("--frequency needs --unit, the unit of the lengths");
    }
    if (line.given("--max-sub-diameter"))
        p.maxSubDiameter = line.number("--max-sub-diameter", diameterBounds());
    if (line.given("--min-sub-diameter"))
        p.minSubDiameter = line.number("--min-sub-diameter", diameterBounds());
    // This is checked only when both are given, and equal values pass. For example, a minimum of 2
    // and a maximum of 1.5 is refused and both texts are quoted.
    if (p.minSubDiameter && p.maxSubDiameter && *p.minSubDiameter > *p.maxSubDiameter)
        throw UsageError("--min-sub-diameter: " + line.text("--min-sub-diameter") +
                         " is above --max-sub-diameter " + line.text("--max-sub-diameter"));
    // These three only mean something with a frequency, so they are refused before their values
    // are read.
    for (const char* name : {"--min-sub-wavelengths", "--po-grid", "--phase-centre"}) {
        if (line.given(name) && !p.frequency)
            throw UsageError(std::string(name) + " needs --frequency");
    }
    if (p.frequency) {
        // The default is set only with a frequency; without one, the field keeps the Problem's own
        // value.
        p.minSubWavelengths = defaultMinSubWavelengths;
        if (line.given("--min-sub-wavelengths"))
            p.minSubWavelengths = line.number("--min-sub-wavelengths", subWavelengthsBounds());
        if (line.given("--po-grid"))
            options.poGrid = line.whole("--po-grid", fewestMapValues, mostMapValues);
        // The word "fit" is tested as text first, so it is never read as a number.
        if (line.given("--phase-centre") && line.text("--phase-centre") == "fit") {
            if (options.feedPattern.empty())
                throw UsageError(
                    "--phase-centre fit needs --feed-pattern: only a file gives phases");
            options.fitPhaseCentre = true;
        } else if (line.given("--phase-centre")) {
            // No bounds are given here: the value is checked below against the range of the whole
            // problem.
            p.phaseCentre = line.number("--phase-centre");
        }
    }
    // Without --out, the default folder name is still checked, just as a given one would be.
    if (line.given("--out"))
        options.out = line.folder("--out");
    else
        checkFolderName("--out", options.out);
    if (line.given("--threads")) options.threads = line.whole("--threads", 1, mostThreads);

    // The option name is passed so the refusal can blame --angle-step. An empty string means the
    // grid is accepted.
    const std::string refusal = gridRefusal(p, "--angle-step");
    if (!refusal.empty()) throw UsageError(refusal);
    // With fit, the centre is found later by the run, so only a given distance is checked, against
    // the range of the finished problem.
    if (line.given("--phase-centre") && !options.fitPhaseCentre) {
        const std::string phaseCentre =
            phaseCentreRefusal("--phase-centre", p.phaseCentre, phaseCentreRange(p), true);
        if (!phaseCentre.empty()) throw UsageError(phaseCentre);
    }
    return options;
}

}  // namespace

Options parseOptions(const std::vector<std::string>& args) {
    // The lambda defers parse so that readOptions is the one to run it.
    return readOptions<Options>([&] { return parse(args); });
}

}  // namespace biflect::tools::explore
