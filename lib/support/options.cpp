/*
 * Reads and checks every command-line value as the float it is held as, and refuses anything else
 * with a UsageError whose text is the one line of the refusal. A program first declares its
 * options, flags and operands on a CommandLine, then calls parse, then reads values through
 * accessors. The accessors route through parseNumber, parseRange and parseLevel and check the
 * results against the Bounds returned by the factories below. The check functions apply the same
 * tests to doubles given directly rather than typed. answer and refuseCommandLine turn a request
 * or a refusal into text and an exit status.
 */
#include "support/options.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "numeric/decimal.h"
#include "numeric/rows.h"
#include "support/escape.h"
#include "support/format.h"

namespace biflect::support {
namespace {

// The one number syntax of every input (numeric/decimal.h), read as a float.
using Read = DecimalRead;

std::string prefix(std::string_view option) {
    return std::string(option) + ": ";
}

// Only the last message quotes the text; the other three show it as it is. Number reaches that
// last message too, so callers call this only on a failure.
[[noreturn]] void refuseNumber(std::string_view option, std::string_view text, Read why) {
    switch (why) {
        case Read::NotFinite:
            throw UsageError(prefix(option) + std::string(text) + " is not a finite number");
        case Read::TooLarge:
            throw UsageError(prefix(option) + std::string(text) +
                             " is beyond the largest number held, " + freeForm(FLT_MAX));
        case Read::TooSmall:
            throw UsageError(prefix(option) + std::string(text) + " is too close to 0 to be held");
        case Read::Number:
        case Read::NotNumber:
            break;
    }
    throw UsageError(prefix(option) + quote(text) + " is not a number");
}

// Empty parts are kept: "1::2" gives "1", "" and "2", and an empty text gives one empty part.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

}  // namespace

// A number is held as a float, and so are its bounds here: the end a refusal prints is
// taken when typed (0.1 for a 0.001 diameter reads as 0.100000001, above the double 0.1).
bool Bounds::holds(double value) const {
    // With sizeOnly, the magnitude is what is compared: -12 under bySize(0, 100) is held as 12,
    // which is above 0 and at most 100.
    const float held = float(sizeOnly ? std::fabs(value) : value);
    const float lowest = float(low), highest = float(high);
    const bool aboveLow = lowIncluded ? held >= lowest : held > lowest;
    const bool belowHigh = highIncluded ? held <= highest : held < highest;
    return aboveLow && belowHigh;
}

Bounds above(double low, std::string what) {
    // float(HUGE_VAL) is infinity, and the high end is included, so the upper side never refuses a
    // value.
    return {low, HUGE_VAL, false, true, std::move(what)};
}

Bounds below(double high, std::string what) {
    return {-HUGE_VAL, high, true, false, std::move(what)};
}

Bounds between(double low, double high, std::string what) {
    return {low, high, false, false, std::move(what)};
}

Bounds fromTo(double low, double high, std::string what) {
    return {low, high, true, true, std::move(what)};
}

Bounds bySize(double low, double high, std::string what) {
    // The low end is excluded, so 0 and -0 are refused by the size bounds.
    return {low, high, false, true, std::move(what), true};
}

float parseNumber(std::string_view option, std::string_view text) {
    float value = 0;
    const Read why = readDecimal(text, value);
    // refuseNumber never returns, so only a Number reaches the return.
    if (why != Read::Number) refuseNumber(option, text, why);
    return value;
}

namespace {

// The count and values of a range whose three numbers are read, `shown` as given.
Sweep countRange(std::string_view option, const std::string& shown, Sweep range, int most) {
    const RowCount rows = sweepRows(range.start, range.stop, range.step);
    // A count that cannot be represented is refused with the same words as one above `most`.
    if (!rows.representable || rows.rows > most)
        throw UsageError(prefix(option) + shown + " has more than " + std::to_string(most) +
                         " values");
    // No rows means the stop lies on the wrong side of the start for the step's sign: 5:1:1 has a
    // positive step, so the message says "stop before start".
    if (rows.rows < 1)
        throw UsageError(prefix(option) + shown + " has no value (stop " +
                         (range.step > 0 ? "before" : "after") + " start)");
    range.count = rows.rows;

    // the values as floats: each finite, and each apart from the one before
    int distinct = 1;
    // Starts at 1 because the start was already checked as a single number when it was read.
    for (int i = 1; i < range.count; ++i) {
        if (!std::isfinite(range.at(i)))
            throw UsageError(prefix(option) + shown + " goes beyond the largest number held, " +
                             freeForm(FLT_MAX));
        // When the step is below the spacing of floats near the values, neighbours round to the
        // same float and distinct falls short of count. Near 1e8 floats are 8 apart, so a step of
        // 1 repeats values.
        if (range.at(i) != range.at(i - 1)) ++distinct;
    }
    if (distinct < range.count) {
        // The end of larger magnitude is named because the float spacing is widest there.
        const float largest =
            std::max(std::fabs(range.start), std::fabs(range.at(range.count - 1)));
        throw UsageError(prefix(option) + "the step " + freeForm(range.step) +
                         " is too small for values near " + freeForm(largest) + ": " +
                         std::to_string(range.count) + " values would hold only " +
                         std::to_string(distinct) + " different numbers");
    }
    return range;
}

}  // namespace

Sweep parseRange(std::string_view option, std::string_view text, int most) {
    const std::vector<std::string_view> parts = split(text, ':');
    Sweep range;
    // No colon means a single number: start and stop are set equal and returned without counting
    // or the distinctness check.
    if (parts.size() == 1) {
        range.start = range.stop = parseNumber(option, text);
        return range;
    }
    // Two or four parts are refused, as in "1:2" or "1:2:3:4".
    if (parts.size() != 3)
        throw UsageError(prefix(option) + quote(text) + " is not START:STOP:STEP");
    range.start = parseNumber(option, parts[0]);
    range.stop = parseNumber(option, parts[1]);
    const Read why = readDecimal(parts[2], range.step);
    // A step too close to 0 gets its own message; other failures go through refuseNumber.
    if (why == Read::TooSmall)
        throw UsageError(prefix(option) + "the step " + std::string(parts[2]) + " is too small");
    if (why != Read::Number) refuseNumber(option, parts[2], why);
    // Exact comparison after reading, so "0", "-0" and "0e5" are all refused here.
    if (range.step == 0) throw UsageError(prefix(option) + "the step is zero");
    // the decimals as typed, already read as numbers above
    double typedStart = 0, typedStep = 0;
    readDecimal(parts[0], typedStart);
    readDecimal(parts[2], typedStep);
    range.typedStart = typedStart;
    range.typedStep = typedStep;
    return countRange(option, std::string(text), range, most);
}

namespace {

// A double in the shortest form that reads back as itself.
std::string shortest(double value) {
    // A double in shortest form takes at most 24 characters, so 32 always fits.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// The float nearest `value`, and how parseNumber takes the same number typed.
float nearestFloat(double value, Read& why) {
    // The same four outcomes readDecimal gives for text: NaN or infinity, a magnitude above
    // FLT_MAX, and a nonzero value such as 1e-300 that rounds to the float 0.
    why = !std::isfinite(value)             ? Read::NotFinite
          : std::fabs(value) > FLT_MAX      ? Read::TooLarge
          : value != 0 && float(value) == 0 ? Read::TooSmall
                                            : Read::Number;
    // A refused value gives 0, so the caller must look at `why`.
    return why == Read::Number ? float(value) : 0.0f;
}

}  // namespace

float checkNumber(std::string_view name, double value) {
    Read why = Read::Number;
    const float held = nearestFloat(value, why);
    // The refusal shows the double in shortest form, because there is no typed text.
    if (why != Read::Number) refuseNumber(name, shortest(value), why);
    return held;
}

float checkNumber(std::string_view name, double value, const Bounds& bounds) {
    const float held = checkNumber(name, value);
    // The held float is tested but the message shows the double as given, as the typed text is
    // shown by parseNumber's callers.
    if (!bounds.holds(held))
        throw UsageError(prefix(name) + shortest(value) + " is not " + bounds.what);
    return held;
}

Sweep checkRange(std::string_view name, double start, double stop, double step, int most) {
    // Built before any check so that every refusal, including the counting one, shows the values
    // as given.
    const std::string shown = shortest(start) + ":" + shortest(stop) + ":" + shortest(step);
    Sweep range;
    range.start = checkNumber(name, start);
    range.stop = checkNumber(name, stop);
    Read why = Read::Number;
    range.step = nearestFloat(step, why);
    if (why == Read::TooSmall)
        throw UsageError(prefix(name) + "the step " + shortest(step) + " is too small");
    if (why != Read::Number) refuseNumber(name, shortest(step), why);
    if (range.step == 0) throw UsageError(prefix(name) + "the step is zero");
    // The double values are kept unrounded here, unlike start and step above.
    range.typedStart = start;
    range.typedStep = step;
    return countRange(name, shown, range, most);
}

std::size_t checkChoice(std::string_view name, std::string_view value,
                        const std::vector<std::string_view>& names) {
    std::string list;
    // The list gathers the names passed before a match; it is complete, comma-separated, only when
    // nothing matches.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (value == names[i]) return i;
        list += (i == 0 ? "" : ", ") + std::string(names[i]);
    }
    throw UsageError(prefix(name) + quote(value) + " is not one of " + list);
}

void checkValues(std::string_view name, const Sweep& range, const Bounds& bounds) {
    // Checks value by value and refuses at the first one outside, shown in freeForm.
    for (int i = 0; i < range.count; ++i) {
        const float value = range.at(i);
        if (!bounds.holds(value))
            throw UsageError(prefix(name) + freeForm(value) + " is not " + bounds.what);
    }
}

float checkLevel(std::string_view name, double value, const Bounds& bounds) {
    // The float's sign is dropped and made negative, so 12 and -12 both give -12.
    return -std::fabs(checkNumber(name, value, bounds));
}

float parseLevel(std::string_view option, std::string_view text, const Bounds& bounds) {
    const float value = parseNumber(option, text);
    // Checks the number as read; the bounds for levels are size-only, so either sign passes.
    if (!bounds.holds(value))
        throw UsageError(prefix(option) + std::string(text) + " is not " + bounds.what);
    return -std::fabs(value);
}

// Lengths: a millimetre to a thousand kilometres in metres, 0.001 to a million inches.
// Beyond, the squares and ratios of lengths that a design and its directivity take stay
// far inside the float range.
Bounds diameterBounds() {
    return fromTo(0.001, 1e6, "a diameter from 0.001 to 1000000");
}

// Below a degree the main reflector's focus lies more than 29 diameters from its vertex
// (a focal ratio past 28), no antenna; as the angle goes to 0 that distance overflows.
Bounds rimAngleBounds() {
    return fromTo(1, 179, "a rim angle from 1 to 179 degrees");
}

Bounds shapeFactorBounds() {
    return fromTo(0, 2, "a shape factor from 0 to 2");
}

// The vertex lies within 29 diameters of the focus for every rim angle taken: 100 keep a
// feed behind the vertex and leave nothing that could be an antenna out.
Bounds positionBounds(float diameter) {
    // The limit is rounded to three significant digits by printing and reading back: a diameter of
    // 12.345 gives 1234.5, printed "1.23e+03", so the limit is 1230.
    const double limit = std::strtod(formatted("%.3g", 100 * double(diameter)).c_str(), nullptr);
    return fromTo(-limit, limit,
                  "a position from " + shortest(-limit) + " to " + shortest(limit) +
                      ", 100 diameters from the focus");
}

// Below a degree cos^Q needs an exponent in the hundreds of thousands, and near 360 its
// quarter-beamwidth reaches 90 degrees, where no exponent gives the level.
Bounds beamwidthBounds() {
    return fromTo(1, 359, "a beamwidth from 1 to 359 degrees");
}

// Levels of feeds are quoted from 3 to 20 dB; past 100 dB nothing is measured.
Bounds levelBounds() {
    return bySize(0, 100, "a level above 0 and up to 100 dB in size, either sign");
}

// The steps that could give the table its 3 to 3610 rows over some rim angle; the rows
// themselves are counted with the rim angle.
Bounds angleStepBounds() {
    return fromTo(0.001, 90, "an angle step from 0.001 to 90 degrees");
}

// 1 MHz to 10 THz: wavelengths of 300 m to 0.03 mm.
Bounds frequencyBounds() {
    return fromTo(0.001, 10000, "a frequency from 0.001 to 10000 GHz");
}

Bounds subWavelengthsBounds() {
    return fromTo(0, 1e6, "a number of wavelengths from 0 to 1000000");
}

Bounds taperBounds() {
    return bySize(0, 100, "a taper above 0 and up to 100 dB in size, either sign");
}

Bounds patternAngleBounds() {
    return fromTo(-90, 90, "an angle within 90 degrees of the axis");
}

// Rim angles 2 atan(1/(4 F/D)) from 1 degree (F/D 28.6) to 157 (0.05), a paraboloid far
// deeper than any built.
Bounds focalRatioBounds() {
    return fromTo(0.05, 28.6, "a focal ratio F/D from 0.05 to 28.6");
}

// A subreflector seen under less than a degree is no reflector; at 90 degrees its edge
// lies beside the feed.
Bounds subAngleBounds() {
    return fromTo(1, 89, "an angle from 1 to 89 degrees");
}

Bounds axialRadiusBounds(float diameter) {
    // The radius 0 is allowed, and half the diameter itself is refused.
    const double limit = 0.5 * double(diameter);
    return {0, limit, true, false,
            "a radius from 0 to below half the diameter, " + shortest(limit)};
}

// Below -40 dB at the rim a law all but vanishes there: the feed's edge would be mapped
// onto an annulus of no width.
Bounds pedestalBounds() {
    return bySize(0, 40, "an edge level above 0 and up to 40 dB in size, either sign");
}

Bounds pedestalPowerBounds() {
    return fromTo(0.1, 10, "an exponent from 0.1 to 10");
}

Bounds elevationBounds() {
    return fromTo(0, 90, "an elevation from 0 to 90 degrees");
}

// Above any receiver's and any physical temperature near an antenna.
Bounds noiseTemperatureBounds() {
    return fromTo(0, 100000, "a temperature from 0 to 100000 K");
}

// Beyond 36 nepers the cosmic background, exp(-36) of itself, is lost in rounding.
Bounds opacityBounds() {
    return fromTo(0, 36, "an opacity from 0 to 36 nepers (beyond, the sky is opaque to rounding)");
}

Bounds emissivityBounds() {
    return fromTo(0, 1, "an emissivity from 0 to 1");
}

// 30 dB leaves a thousandth of the signal: no receiving system's.
Bounds feedLossBounds() {
    return fromTo(0, 30, "a loss from 0 to 30 dB");
}

Bounds mechanicsLengthBounds(float diameter) {
    // Both ends excluded: 0 and the diameter itself are refused.
    return between(0, diameter, "a length above 0 and below the diameter, " + freeForm(diameter));
}

Bounds defocusBounds() {
    return fromTo(0.01, 20, "a displacement from 0.01 to 20 wavelengths");
}

Bounds surfaceErrorBounds(float diameter) {
    // Divided as a double, then held as a float: a diameter of 12 allows up to 0.12.
    const float most = float(double(diameter) / 100);
    return fromTo(0, most, "an rms error from 0 to a hundredth of the diameter, " + freeForm(most));
}

// A Gaussian's taper at an angle below a degree or past 179 degrees: no feed's.
Bounds offAxisAngleBounds() {
    return fromTo(1, 179, "an angle from 1 to 179 degrees");
}

void CommandLine::option(const std::string& name, bool required) {
    order_.push_back(name);
    declared_[name] = {true, required};
}

void CommandLine::flag(const std::string& name) {
    order_.push_back(name);
    // A flag is never required, so the missing-option check at the end of parse passes it.
    declared_[name] = {false, false};
}

void CommandLine::operands(std::size_t most) {
    // Until this is called the limit stays 0, and parse refuses any operand.
    mostOperands_ = most;
}

Request CommandLine::parse(const std::vector<std::string>& args) {
    bool optionsEnd = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is an operand, and after "--" every argument is one, "--help" included.
        const bool isOption = !optionsEnd && arg.size() > 1 && arg[0] == '-';
        if (!isOption) {
            if (operands_.size() == mostOperands_)
                throw UsageError("unexpected argument " + quote(arg));
            operands_.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnd = true;
            continue;
        }
        // Help and version return at once, so arguments after them go unread: "--help --bogus"
        // gives Help, while "--bogus --help" is refused.
        if (arg == "--help" || arg == "-h") return Request::Help;
        if (arg == "--version") return Request::Version;
        const std::size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        // "--help=x" and "--version=x" are refused rather than reported as unknown.
        if (name == "--help" || name == "--version") throw UsageError(name + " takes no value");
        const auto option = declared_.find(name);
        // Any argument with a single leading dash other than -h is refused as unknown; the name
        // shown stops at '='.
        if (arg[1] != '-' || option == declared_.end())
            throw UsageError("unknown option " + quote(name));
        std::string value;
        if (!option->second.takesValue) {
            if (equals != std::string::npos) throw UsageError(name + " takes no value");
        } else if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
        } else {
            // The next argument is taken whatever it looks like, so "--level -12" reads -12.
            if (i + 1 == args.size()) throw UsageError(name + " needs a value");
            value = args[++i];
        }
        // emplace keeps the first value and reports failure on a second, so a repeat is refused.
        if (!given_.emplace(name, value).second) throw UsageError(name + " is given twice");
    }
    // Runs only after every argument was read and neither help nor version was asked, naming the
    // first missing required option in declaration order.
    for (const std::string& name : order_) {
        if (declared_.at(name).required && !given(name)) throw UsageError(name + " is missing");
    }
    return Request::Run;
}

bool CommandLine::given(const std::string& name) const {
    return given_.count(name) != 0;
}

const std::string& CommandLine::text(const std::string& name) const {
    const auto value = given_.find(name);
    // A logic_error, not a UsageError, so readOptions does not turn it into a refusal.
    if (value == given_.end()) throw std::logic_error(name + " was not given");
    return value->second;
}

float CommandLine::number(const std::string& name) const {
    return parseNumber(name, text(name));
}

float CommandLine::number(const std::string& name, const Bounds& bounds) const {
    const float value = number(name);
    // The refusal shows the value as typed, not as the float held.
    if (!bounds.holds(value))
        throw UsageError(prefix(name) + text(name) + " is not " + bounds.what);
    return value;
}

int CommandLine::whole(const std::string& name, int low, int high) const {
    const std::string& typed = text(name);
    int value = 0;
    const char* last = typed.data() + typed.size();
    // from_chars takes no leading '+' or space, and the whole text must be used: "+4", " 4" and
    // "4x" are refused, and so is a value beyond int.
    const auto result = std::from_chars(typed.data(), last, value);
    if (result.ec != std::errc() || result.ptr != last || value < low || value > high)
        throw UsageError(prefix(name) + quote(typed) + " is not a whole number from " +
                         std::to_string(low) + " to " + std::to_string(high));
    return value;
}

float CommandLine::level(const std::string& name, const Bounds& bounds) const {
    return parseLevel(name, text(name), bounds);
}

Sweep CommandLine::range(const std::string& name, int most) const {
    return parseRange(name, text(name), most);
}

Sweep CommandLine::range(const std::string& name, int most, const Bounds& bounds) const {
    const Sweep values = range(name, most);
    // The range is read and counted first; each of its values is then checked against the bounds.
    checkValues(name, values, bounds);
    return values;
}

std::size_t CommandLine::choice(const std::string& name,
                                const std::vector<std::string_view>& names) const {
    return checkChoice(name, text(name), names);
}

const std::string& CommandLine::folder(const std::string& name) const {
    // Checked each time it is called; the reference returned points into given_.
    checkFolderName(name, text(name));
    return text(name);
}

void checkFolderName(std::string_view option, const std::string& name) {
    if (name.empty()) throw UsageError(prefix(option) + "the folder name is empty");
    if (holdsControl(name))
        throw UsageError(prefix(option) + quote(name) + " holds a control character");
    // A name that exists must be a folder. A name that does not exist yet passes, and any other
    // stat failure is refused with the system's reason.
    struct stat status {};
    if (::stat(name.c_str(), &status) == 0) {
        if (!S_ISDIR(status.st_mode))
            throw UsageError(prefix(option) + quote(name) + " cannot be the folder: " +
                             (S_ISREG(status.st_mode) ? "it is a file" : "it is not a folder"));
    } else if (errno != ENOENT) {
        throw UsageError(prefix(option) + quote(name) +
                         " cannot be the folder: " + std::strerror(errno));
    }
}

int refuseCommandLine(std::ostream& err, std::string_view usage, std::string_view program,
                      std::string_view message) {
    // Flushed so that the refusal is out before the program exits with usageStatus.
    err << usage << program << ": " << message << '\n' << std::flush;
    return usageStatus;
}

int writeHelp(std::ostream& out, std::ostream& err, std::string_view program,
              std::string_view text) {
    // errno is cleared so that a stale value is never reported; a failure that sets none is said
    // as "write error".
    errno = 0;
    out << text << std::flush;
    if (out) return 0;
    const int error = errno;
    err << program << ": cannot write to standard output: "
        << (error != 0 ? std::strerror(error) : "write error") << '\n';
    return 1;
}

std::optional<int> answer(Request request, std::string_view error, const ProgramTexts& texts,
                          std::ostream& out, std::ostream& err) {
    switch (request) {
        case Request::Help:
            return writeHelp(out, err, texts.program, texts.help);
        case Request::Version:
            return writeHelp(out, err, texts.program, texts.version);
        case Request::Refused:
            return refuseCommandLine(err, texts.usage, texts.program, error);
        case Request::Run:
            break;
    }
    // No status for Run: the caller goes on to the run itself.
    return std::nullopt;
}

FeedOption feedOption(const CommandLine& line) {
    // Either half names cos^Q, so --beamwidth given alone counts as a model here and is refused
    // below as needing --level.
    const bool cosQ = line.given("--beamwidth") || line.given("--level");
    std::vector<std::string> given;
    if (cosQ) given.push_back(line.given("--beamwidth") ? "--beamwidth" : "--level");
    for (const char* model : {"--gaussian-taper", "--feed-pattern"})
        if (line.given(model)) given.push_back(model);
    if (given.empty())
        throw UsageError(
            "a feed is needed: --beamwidth and --level, --gaussian-taper or "
            "--feed-pattern");
    // The first two models given are named, such as "--beamwidth and --gaussian-taper".
    if (given.size() > 1)
        throw UsageError(given[0] + " and " + given[1] + " are two feed models: give one");
    if (cosQ) {
        if (!line.given("--level")) throw UsageError("--beamwidth needs --level");
        if (!line.given("--beamwidth")) throw UsageError("--level needs --beamwidth");
        return FeedOption::CosQ;
    }
    return line.given("--gaussian-taper") ? FeedOption::Gaussian : FeedOption::Pattern;
}

TaperAt gaussianTaper(const CommandLine& line) {
    const std::string name = "--gaussian-taper";
    const std::string& text = line.text(name);
    const std::size_t colon = text.find(':');
    // Exactly one colon is accepted; "12" and "1:2:3" are both refused.
    if (colon == std::string::npos || text.find(':', colon + 1) != std::string::npos)
        throw UsageError(name + ": " + quote(text) + " is not DB:DEG (-12:35)");
    const std::string_view typed(text);
    // The taper goes through parseLevel, so it is held negative whatever its sign. The angle is
    // read plain and then checked, and a refused angle is shown as typed.
    const TaperAt taper{parseLevel(name, typed.substr(0, colon), taperBounds()),
                        parseNumber(name, typed.substr(colon + 1))};
    if (!offAxisAngleBounds().holds(taper.angleDeg))
        throw UsageError(name + ": " + std::string(typed.substr(colon + 1)) + " is not " +
                         offAxisAngleBounds().what);
    return taper;
}

}  // namespace biflect::support
