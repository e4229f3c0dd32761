/*
 * Turns biflect-noise's arguments into Options. parse registers the shared design options, a
 * required --frequency, the noise options and the --no-limits flag, and returns early for any
 * request but a run. It reads the design through the design layer first, then the frequency and
 * unit, the elevations, the receiver and environment values, and the output settings. parseOptions
 * runs parse through readOptions.
 */
#include "biflect-noise/options.h"

#include "noise/noise.h"
#include "support/format.h"

namespace biflect::tools::noise {
using namespace biflect::support;
namespace {

// Each one keeps the default of its Options field when left out.
constexpr const char* optional[] = {"--elevations",
                                    "--receiver-temperature",
                                    "--feed-loss",
                                    "--zenith-opacity",
                                    "--atmosphere-temperature",
                                    "--ground-temperature",
                                    "--ground-emissivity",
                                    "--horizon-at",
                                    "--out",
                                    "--threads"};

// --feed-loss DB[:K]: the loss, and the temperature it is at.
void readFeedLoss(const CommandLine& line, Options& o) {
    // The text is split at its first colon, and both numbers are reported under --feed-loss.
    // "3:300" gives 3 dB at 300 K; "3" gives 3 dB, and the temperature stays at 290 K.
    const std::string text = line.text("--feed-loss");
    const std::size_t colon = text.find(':');
    o.feedLoss = checkNumber("--feed-loss", parseNumber("--feed-loss", text.substr(0, colon)),
                             feedLossBounds());
    if (colon != std::string::npos)
        o.lossTemperature =
            checkNumber("--feed-loss", parseNumber("--feed-loss", text.substr(colon + 1)),
                        noiseTemperatureBounds());
}

Options parse(const std::vector<std::string>& args) {
    CommandLine line;
    for (const char* name : design::designRequired) line.option(name, true);
    // Required here, unlike in biflect-explore: the noise cannot be computed without a frequency.
    line.option("--frequency", true);
    for (const char* name : design::designOptional) line.option(name);
    for (const char* name : optional) line.option(name);
    line.flag("--no-limits");
    Options o;
    o.request = line.parse(args);
    if (o.request != Request::Run) return o;

    design::readDesignOptions(line, o.design);
    o.frequency = line.number("--frequency", frequencyBounds());
    design::readUnitOptions(line, o.design, "--frequency");
    // Without --elevations, the default 5:90:5 goes through the same range check, giving 18
    // elevations from 5 to 90.
    const Sweep elevations = line.given("--elevations")
                                 ? line.range("--elevations", mostElevations, elevationBounds())
                                 : checkRange("--elevations", 5, 90, 5, mostElevations);
    for (int i = 0; i < elevations.count; ++i) o.elevations.push_back(elevations.at(i));
    // The temperature options share one bound, and a field keeps its default when its option is
    // absent.
    auto temperature = [&](const char* name, double& value) {
        if (line.given(name)) value = line.number(name, noiseTemperatureBounds());
    };
    temperature("--receiver-temperature", o.receiverTemperature);
    if (line.given("--feed-loss")) readFeedLoss(line, o);
    if (line.given("--zenith-opacity"))
        o.zenithOpacity = line.number("--zenith-opacity", opacityBounds());
    temperature("--atmosphere-temperature", o.atmosphereTemperature);
    temperature("--ground-temperature", o.groundTemperature);
    if (line.given("--ground-emissivity"))
        o.groundEmissivity = line.number("--ground-emissivity", emissivityBounds());
    // The default takes the first elevation, so the elevations must be read before this.
    o.horizonAt = line.given("--horizon-at") ? line.number("--horizon-at", elevationBounds())
                                             : o.elevations.front();
    // Without --out, the default folder name is still checked.
    if (line.given("--out"))
        o.out = line.folder("--out");
    else
        checkFolderName("--out", o.out);
    if (line.given("--threads")) o.threads = line.whole("--threads", 1, mostThreads);
    // A flag takes no value; being given is all it says.
    o.noLimits = line.given("--no-limits");
    return o;
}

}  // namespace

Options parseOptions(const std::vector<std::string>& args) {
    return readOptions<Options>([&] { return parse(args); });
}

}  // namespace biflect::tools::noise
