/*
 * Reads biflect-shape's command line into Options by declaring the required and optional names on
 * the support layer's CommandLine. Each number is checked against its bounds, and a UsageError is
 * thrown for any relation between options that no single range can catch. The order of reads
 * matters: the diameter comes before the subreflector diameter and the rho0 bounds that depend on
 * it, and the frequency before its demand for a unit. parseOptions hands parse to readOptions.
 */
#include "biflect-shape/options.h"

#include "design/design_options.h"

#include "pattern/directivity.h"
#include "shaping/shaping.h"
#include "support/format.h"

namespace biflect::tools::shape {
using namespace biflect::support;
namespace {

// Passing true to option marks these names as required by the parser.
constexpr const char* required[] = {"--diameter", "--sub-diameter", "--sub-angle", "--f-over-d",
                                    "--form"};
constexpr const char* optional[] = {"--beamwidth", "--level", "--gaussian-taper", "--feed-pattern",
                                    "--aperture",  "--rho0",  "--frequency",      "--unit",
                                    "--points",    "--out"};

// uniform, pedestal:DB[:P], or a file's name.
void readLaw(const CommandLine& line, Options& o) {
    if (!line.given("--aperture")) return;
    const std::string& text = line.text("--aperture");
    const std::string pedestal = "pedestal:";
    if (text == "uniform") return;
    if (text.compare(0, pedestal.size(), pedestal) == 0) {
        o.law = LawOption::Pedestal;
        // "pedestal:-12:2" leaves rest "-12:2", so the level is "-12" and the power is "2"; for
        // "pedestal:-12" find gives npos, substr takes the whole of rest, and the power stays at
        // 1.
        const std::string rest = text.substr(pedestal.size());
        const std::size_t colon = rest.find(':');
        o.pedestalDb = parseLevel("--aperture", rest.substr(0, colon), pedestalBounds());
        if (colon != std::string::npos)
            o.pedestalPower =
                checkNumber("--aperture", parseNumber("--aperture", rest.substr(colon + 1)),
                            pedestalPowerBounds());
        return;
    }
    if (text.empty()) throw UsageError("--aperture: the file name is empty");
    o.law = LawOption::File;
    o.lawFile = text;
}

Options parse(const std::vector<std::string>& args) {
    CommandLine line;
    for (const char* name : required) line.option(name, true);
    for (const char* name : optional) line.option(name);
    Options o;
    o.request = line.parse(args);
    // Help, version and refused lines return before any number is read.
    if (o.request != Request::Run) return o;

    o.diameter = line.number("--diameter", diameterBounds());
    o.subDiameter = line.number("--sub-diameter", diameterBounds());
    // The negated test refuses equal diameters too, not only a larger subreflector.
    if (!(o.subDiameter < o.diameter))
        throw UsageError("--sub-diameter: " + freeForm(o.subDiameter) +
                         " is not below the main reflector's diameter, " + freeForm(o.diameter));
    o.subAngle = line.number("--sub-angle", subAngleBounds());
    o.focalRatio = line.number("--f-over-d", focalRatioBounds());
    o.gregorian = line.choice("--form", {"cassegrain", "gregorian"}) == 1;
    design::readFeedModel(line, o.beamwidth, o.level, o.gaussian, o.feedPattern);
    readLaw(line, o);
    // The bounds of rho0 depend on the diameter read above; when rho0 is not given it defaults to
    // the subreflector's radius.
    o.rho0 = line.given("--rho0") ? line.number("--rho0", axialRadiusBounds(o.diameter))
                                  : o.subDiameter / 2;
    if (line.given("--frequency")) {
        o.frequency = line.number("--frequency", frequencyBounds());
        if (!line.given("--unit"))
            throw UsageError("--frequency needs --unit, the unit of the lengths");
    }
    // Only the unit's code is kept, which is the number the unit field documents.
    if (line.given("--unit")) o.unit = line.choice("--unit", lengthUnits, &LengthUnit::name).code;
    if (line.given("--points"))
        o.points = line.whole("--points", shaping::leastPoints, shaping::mostPoints);
    // When no folder is given, the default name still passes through the folder-name check.
    if (line.given("--out"))
        o.out = line.folder("--out");
    else
        checkFolderName("--out", o.out);
    return o;
}

}  // namespace

Options parseOptions(const std::vector<std::string>& args) {
    return readOptions<Options>([&] { return parse(args); });
}

}  // namespace biflect::tools::shape
