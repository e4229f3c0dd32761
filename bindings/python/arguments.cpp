// The checks of a script's arguments that every binder shares.

#include <algorithm>
#include <string_view>
#include <thread>
#include <variant>

#include "bindings.h"
#include "pattern/directivity.h"
#include "support/format.h"

namespace biflect::python {

int threadCount(int threads) {
    if (threads < 0) throw UsageError("threads: " + std::to_string(threads) + " is below 0");
    return threads > 0 ? threads : int(std::max(1u, std::thread::hardware_concurrency()));
}

int unitCode(const std::string& unit) {
    std::vector<std::string_view> names;
    for (const LengthUnit& u : lengthUnits) names.push_back(u.name);
    return lengthUnits[support::checkChoice("unit", unit, names)].code;
}

float frequencyOf(double frequency) {
    return support::checkNumber("frequency_ghz", frequency, support::frequencyBounds());
}

std::string shown(float value) {
    return support::freeForm(value);
}

// One feed of the three, as biflect-diffraction takes one: a beamwidth and level, or a
// feed model.
FeedModel feedOf(std::optional<double> beamwidth, std::optional<double> level,
                 const std::optional<Feed>& feed) {
    std::vector<std::string> given;
    if (beamwidth || level) given.push_back(beamwidth ? "beamwidth" : "level");
    if (feed) given.push_back("feed");
    if (given.empty()) throw UsageError("a feed is needed: beamwidth and level, or feed");
    if (given.size() > 1)
        throw UsageError(given[0] + " and " + given[1] + " are two feed models: give one");
    if (feed) return feed->model;
    if (!level) throw UsageError("beamwidth needs level");
    if (!beamwidth) throw UsageError("level needs beamwidth");
    return cosQFeed(*beamwidth, *level).model;
}

}  // namespace biflect::python
