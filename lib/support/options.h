// The command line of every program: options in the GNU forms, numbers and ranges held
// as floats, the usage line and the refusal, all said the same way by every program.
#pragma once

#include <map>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "numeric/rows.h"

namespace biflect::support {

// Exit status of a command line that cannot be used.
inline constexpr int usageStatus = 2;

// The most threads a program is asked for (--threads).
inline constexpr int mostThreads = 256;

// A command line that cannot be used. what() is the one line after "PROGRAM: ".
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What a command line asks of a program.
enum class Request { Run, Help, Version, Refused };

// Where a number must lie. A number outside is refused as "--NAME: VALUE is not WHAT",
// so `what` names the quantity and its limits: "a diameter from 0.001 to 1000000". The
// number and the limits are compared as the floats they are held as. Bounds on the size
// only (bySize) hold a number of either sign whose magnitude lies within.
struct Bounds {
    double low;
    double high;
    bool lowIncluded;
    bool highIncluded;
    std::string what;
    bool sizeOnly = false;

    bool holds(double value) const;
};
Bounds above(double low, std::string what);                 // (low, infinity)
Bounds below(double high, std::string what);                // (-infinity, high)
Bounds between(double low, double high, std::string what);  // (low, high)
Bounds fromTo(double low, double high, std::string what);   // [low, high]
Bounds bySize(double low, double high, std::string what);   // |value| in (low, high]

// A number as typed after `option`: an optional sign, digits with an optional point, an
// optional exponent. Held as the nearest float. Throws UsageError for any other text,
// infinity and NaN, and a number beyond the float range or so close to 0 that it would be
// held as 0 ("--diameter: 1e-300 is too close to 0 to be held").
float parseNumber(std::string_view option, std::string_view text);

// A range as typed after `option`, START:STOP:STEP or one number (a range of one value,
// step 1), of at most `most` values. They are counted as a sweep counts its rows
// (trunc((stop - start)/step + 1.4) held in float), so that a stop that rounding leaves
// just short of a whole number of steps is still reached. Throws UsageError for a zero
// step, a step too small to be held or to tell the values apart as floats
// (1e8:1.00001e8:1 steps below the spacing of floats near 1e8), no value (stop before
// start), more than `most` values, and values beyond the float range.
Sweep parseRange(std::string_view option, std::string_view text, int most);

// The same checks for values given rather than typed (a script's arguments), `name`
// leading the message: a number held as the nearest float and refused as parseNumber
// refuses one (shown in shortest form), then within `bounds`; a range START, STOP, STEP
// with the start and step as given, shown "START:STOP:STEP"; a name among `names`.
float checkNumber(std::string_view name, double value);
float checkNumber(std::string_view name, double value, const Bounds& bounds);
Sweep checkRange(std::string_view name, double start, double stop, double step, int most);
// The values of a range read or checked above, the first outside `bounds` refused in the
// same words as a single number: "--sub-centre: 20000 is not a position from ...".
void checkValues(std::string_view name, const Sweep& range, const Bounds& bounds);
std::size_t checkChoice(std::string_view name, std::string_view value,
                        const std::vector<std::string_view>& names);

// A level or a taper in dB (`value`, or the number typed after `option`) of either sign:
// only its size shapes a feed, so 12 and -12 dB are one level, as biflect's dialogue takes
// them. Checked as checkNumber and parseNumber check a number, its size within `bounds`
// (levelBounds() or taperBounds()), and held below 0.
float checkLevel(std::string_view name, double value, const Bounds& bounds);
float parseLevel(std::string_view option, std::string_view text, const Bounds& bounds);

// What makes an antenna, the same for every program. Each range holds every antenna an
// engineer would build with room to spare, and keeps every single-precision quantity of a
// design finite: lengths from 0.001 to 1000000 in the unit of the lengths, a rim angle of
// 1 degree or more (the main reflector's vertex within 29 diameters of its focus),
// positions within 100 diameters of the focus, frequencies from 1 MHz to 10 THz
// (wavelengths of 0.03 mm to 300 m).
Bounds diameterBounds();  // and the largest subreflector diameter
Bounds rimAngleBounds();
Bounds shapeFactorBounds();
// The subreflector's centre and the feed's position about the focus, for a main reflector
// `diameter` across: 100 diameters either way, to three significant digits.
Bounds positionBounds(float diameter);
Bounds beamwidthBounds();
Bounds levelBounds();  // the size of a level, for checkLevel
Bounds angleStepBounds();
Bounds frequencyBounds();
Bounds subWavelengthsBounds();    // a subreflector's least size in wavelengths
Bounds taperBounds();             // the size of a Gaussian feed's taper, for checkLevel
Bounds offAxisAngleBounds();      // the angle of that taper
Bounds patternAngleBounds();      // an angle of a far-field pattern off the axis
Bounds elevationBounds();         // an antenna's elevation above the horizon
Bounds noiseTemperatureBounds();  // a physical or noise temperature, K
Bounds opacityBounds();           // the sky's zenith opacity, nepers
Bounds emissivityBounds();        // the ground's emissivity
Bounds feedLossBounds();          // the loss between a feed and its receiver, dB
// A shaped pair's: the focal ratio of the classical paraboloid that fixes its rim ray (the
// rim angles of rimAngleBounds()), the angle from the feed's axis to the subreflector's
// edge, the aperture radius of the axial ray for a main reflector `diameter` across, and a
// pedestal's edge level (the size, for checkLevel) and exponent.
Bounds focalRatioBounds();
Bounds subAngleBounds();
Bounds axialRadiusBounds(float diameter);
Bounds pedestalBounds();
Bounds pedestalPowerBounds();
// The mechanics of a main reflector `diameter` across: a strut's width, a feed cylinder's
// diameter and the radii struts are fixed at (above 0, below the diameter), an rms surface
// error (0 up to a hundredth of the diameter, beyond which no reflector focuses).
Bounds mechanicsLengthBounds(float diameter);
Bounds surfaceErrorBounds(float diameter);
// How far either way a feed is moved to see its defocus, in wavelengths.
Bounds defocusBounds();

// The options, flags and operands a program takes, read from its command line.
//   "--name value", "--name=value"  an option and its value (which may start with '-')
//   "--flag"                         a flag, which takes no value
//   "--"                             the arguments after it are operands
//   "-h", "--help", "--version"      met before anything wrong, they decide alone
// An option given twice, an unknown option, a value missing at the end, an operand too
// many and a required option missing are refused with UsageError.
class CommandLine {
  public:
    // Declares an option that takes a value; `name` with its dashes ("--diameter").
    void option(const std::string& name, bool required = false);
    // Declares an option that takes no value.
    void flag(const std::string& name);
    // Takes up to `most` operands (none unless declared).
    void operands(std::size_t most);

    // Reads `args`, the arguments without the program name: Run, Help or Version. Throws
    // UsageError.
    Request parse(const std::vector<std::string>& args);

    // Whether the option or flag was given.
    bool given(const std::string& name) const;
    // The value as typed. Throws std::logic_error when the option was not given.
    const std::string& text(const std::string& name) const;
    // The value read as parseNumber reads it.
    float number(const std::string& name) const;
    // ... and within `bounds`.
    float number(const std::string& name, const Bounds& bounds) const;
    // The value read as parseLevel reads it: below 0, whatever its sign as typed.
    float level(const std::string& name, const Bounds& bounds) const;
    // A whole number from `low` to `high`.
    int whole(const std::string& name, int low, int high) const;
    // The value read as parseRange reads it.
    Sweep range(const std::string& name, int most) const;
    // ... and each value within `bounds`, the first outside refused.
    Sweep range(const std::string& name, int most, const Bounds& bounds) const;
    // The index in `names` of the value; the refusal lists the names.
    std::size_t choice(const std::string& name, const std::vector<std::string_view>& names) const;
    // The entry of `table` whose member `field` is the value ({"in", ...}, &Unit::name).
    template <typename Table, typename Field>
    const auto& choice(const std::string& name, const Table& table, Field field) const {
        std::vector<std::string_view> names;
        for (const auto& entry : table) names.push_back(entry.*field);
        return table[choice(name, names)];
    }
    // The value as the name of an output folder: see checkFolderName.
    const std::string& folder(const std::string& name) const;

    const std::vector<std::string>& operands() const { return operands_; }

  private:
    struct Declared {
        bool takesValue;
        bool required;
    };
    std::vector<std::string> order_;  // declared names, so that the first missing is named
    std::map<std::string, Declared> declared_;
    std::map<std::string, std::string> given_;
    std::size_t mostOperands_ = 0;
    std::vector<std::string> operands_;
};

// The one feed model a command line names: cos^Q by --beamwidth and --level (both), a
// Gaussian by --gaussian-taper, a table by --feed-pattern. Throws UsageError for none, two,
// or one half of cos^Q.
enum class FeedOption { CosQ, Gaussian, Pattern };
FeedOption feedOption(const CommandLine& line);

// --gaussian-taper DB:DEG: the taper as parseLevel reads it within taperBounds() (-12 and
// 12 alike), at the angle off the axis within offAxisAngleBounds().
struct TaperAt {
    float taperDb = 0;
    float angleDeg = 0;
};
TaperAt gaussianTaper(const CommandLine& line);

// The name of the folder a program is to write into, given after `option`, checked before
// anything is computed: not empty, no control character (shown as \x1b), and not an
// existing file or a path that cannot be a folder, the reason said. Throws UsageError.
void checkFolderName(std::string_view option, const std::string& name);

// A program's options as `read` returns them, or, when it throws UsageError, options
// whose `request` is Refused and whose `error` is the message.
template <typename Options, typename Read>
Options readOptions(Read read) {
    try {
        return read();
    } catch (const UsageError& refusal) {
        Options options;
        options.request = Request::Refused;
        options.error = refusal.what();
        return options;
    }
}

// The usage (one or more lines, each ending in '\n'), then "PROGRAM: MESSAGE", on `err`.
// Returns usageStatus.
int refuseCommandLine(std::ostream& err, std::string_view usage, std::string_view program,
                      std::string_view message);

// The help or version text on `out`, flushed. When it cannot be written (a full disk, a
// closed pipe), one line on `err` with the system's reason and 1; else 0.
int writeHelp(std::ostream& out, std::ostream& err, std::string_view program,
              std::string_view text);

// What a program says besides its run.
struct ProgramTexts {
    std::string_view program;  // "biflect-explore"
    std::string_view usage;    // the usage, each line ending in '\n'
    std::string_view help;     // all of --help
    std::string_view version;  // the line of --version
};

// The help, the version or the refusal (`error` its message) as every program gives them,
// and the exit status; nothing, and nothing written, for a run.
std::optional<int> answer(Request request, std::string_view error, const ProgramTexts& texts,
                          std::ostream& out, std::ostream& err);

}  // namespace biflect::support
