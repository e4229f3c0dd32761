// The command line of biflect-shape.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "illumination/feed_pattern.h"
#include "support/options.h"

namespace biflect::tools::shape {

// The braces hold the three ways of giving a feed, one of which must be used.
inline constexpr const char* usageLine =
    "Usage: biflect-shape --diameter D --sub-diameter DS --sub-angle DEG --f-over-d X "
    "--form cassegrain|gregorian {--beamwidth DEG --level DB | --gaussian-taper DB:DEG | "
    "--feed-pattern FILE} [OPTION]... (see --help)\n";

// The ranges in this text are words only; the checks are made by the bounds functions parse calls,
// so a change to one needs the same change to the other.
inline constexpr const char* help =
    "Shapes both reflectors of a rotationally symmetric dual-reflector antenna by\n"
    "geometrical optics, so that the feed's power lands on the aperture as a chosen law,\n"
    "and compares the result with the classical pair of the same sizes on the same feed.\n"
    "\n"
    "  --diameter D          main reflector diameter, 0.001 to 1000000\n"
    "  --sub-diameter DS     subreflector diameter, below D\n"
    "  --sub-angle DEG       angle from the feed's axis to the subreflector's edge, 1 to 89\n"
    "  --f-over-d X          focal ratio of the classical paraboloid of the same sizes,\n"
    "                        whose rim ray the shaped pair keeps, 0.05 to 28.6\n"
    "  --form cassegrain|gregorian\n"
    "  --beamwidth DEG       feed beamwidth, 1 to 359 ...\n"
    "  --level DB            ... at this level, up to 100 dB in size, -10 and 10 alike\n"
    "                        (the feed is cos(theta/2)^Q)\n"
    "  --gaussian-taper DB:DEG  or a Gaussian feed, DB (as --level) at DEG (1 to 179)\n"
    "                        off the axis\n"
    "  --feed-pattern FILE   or a feed tabulated in FILE, as biflect-diffraction takes it\n"
    "  --aperture LAW        the aperture field: uniform (default), pedestal:DB[:P] for\n"
    "                        c + (1 - c)(1 - r^2/R^2)^P with the field c at the rim DB below\n"
    "                        the centre (up to 40 dB in size; P 0.1 to 10, default 1), or a\n"
    "                        FILE of radius fractions (0 to 1) and fields in dB\n"
    "  --rho0 X              aperture radius the axial ray is sent to, from 0 (a smooth\n"
    "                        subreflector vertex) to below D/2 (default DS/2: nothing into\n"
    "                        the blocked centre, a cone at the subreflector's tip)\n"
    "  --frequency GHZ       for the directivities and the path error in wavelengths,\n"
    "                        0.001 to 10000\n"
    "  --unit in|ft|cm|m     the unit of the lengths (required with --frequency)\n"
    "  --points N            rows of the tables, 3 to 20001 (default 401)\n"
    "  --out FOLDER          where the files go (default shape)\n"
    "  -h, --help            show this help and exit\n"
    "  --version             show the version and exit\n"
    "\n"
    "An option is given as --name value or --name=value, once. A number is decimal: a\n"
    "sign, digits with a point, an exponent (-1.5e3), no hexadecimal, inf or nan. Each\n"
    "number has a range that holds every real antenna, said when a number is refused.\n"
    "The feed's phase centre is at the origin; z points toward the subreflector; paths are\n"
    "measured to the plane z = 0. The main reflector's rim and the subreflector's edge are\n"
    "those of the classical pair (paraboloid and hyperboloid, or ellipsoid for the\n"
    "Gregorian form); only the surfaces between them change.\n"
    "\n"
    "An aperture-law file holds one row a line, radius fraction and field in dB, separated\n"
    "by blanks or a comma, '#' starting a comment, numbers decimal, lines ending in LF,\n"
    "CR LF or CR, the radii from 0 to 1, increasing; it is interpolated in dB. Input that\n"
    "makes no pair is refused with the reason: a ray that would graze the subreflector or\n"
    "never reach a main reflector, a surface that would fold back, a law below -40 dB at\n"
    "the rim, a feed that radiates nothing within the subreflector's edge.\n"
    "\n"
    "Writes into FOLDER: summary.txt (what the screen shows) and summary.csv (one row of\n"
    "named values), profiles.csv (the tables), sub.tic and main.tic (the profile files as\n"
    "biflect writes them), profiles.svg, mapping.svg and aperture.svg, and index.html,\n"
    "which shows them. Every design is verified: its exported tables are traced anew by\n"
    "splines through their points, at angles between the rows, for the largest path error\n"
    "and the largest deviation of the traced aperture density from the law.\n"
    "\n"
    "Each file is written under a temporary name and renamed into place once whole; one\n"
    "run writes into a folder at a time. A write that fails ends the run with the file's\n"
    "name and the reason.\n"
    "\n"
    "Exit status: 0 when the files are written, and for --help and --version. 1 when a\n"
    "file, a figure or the help cannot be written, another run is writing FOLDER, or\n"
    "memory runs out. 2 for a bad command line or input that makes no pair (the usage and\n"
    "one line saying what is wrong), or a feed or aperture file that cannot be used (one\n"
    "line naming it); nothing is written.\n";

// The aperture law as the command line gives it.
enum class LawOption { Uniform, Pedestal, File };

// Filled by parse; when request is not Run the numeric fields keep these defaults.
struct Options {
    support::Request request = support::Request::Run;
    std::string error;  // Refused: what is wrong, one line
    // Lengths are in the unit named by --unit, or in no named unit when it is absent.
    float diameter = 0;
    float subDiameter = 0;
    float subAngle = 0;  // degrees
    float focalRatio = 0;
    // True for the second choice of --form, "gregorian".
    bool gregorian = false;
    // Together with gaussian and feedPattern, set by design::readFeedModel, which decides which of
    // the three feed forms was given.
    float beamwidth = 0;  // degrees, with level: the cos^Q feed
    float level = 0;      // dB
    std::optional<GaussianFeed> gaussian;
    std::string feedPattern;  // the file of a tabulated feed, read before the run
    LawOption law = LawOption::Uniform;
    // Read only for the Pedestal law; it is the field at the rim relative to the centre.
    float pedestalDb = 0;  // below 0
    // The exponent P of the pedestal law, which stays at 1 when the option has no second part.
    float pedestalPower = 1;
    std::string lawFile;
    // parse sets this to the subreflector's radius when --rho0 is absent, so the 0 here is not the
    // value a run uses.
    float rho0 = 0;
    // Set only together with a unit, since parse refuses --frequency without --unit.
    double frequency = 0;  // GHz; 0 when not given
    int unit = 0;          // code of the length unit, 1 in, 2 ft, 3 cm, 4 m; 0 none named
    // The default matches the help's 401; a given value is held between shaping::leastPoints and
    // shaping::mostPoints.
    int points = 401;
    // The default folder name is checked like a given one.
    std::string out = "shape";
};

// `args` without the program name, read by the support layer's command line. The numbers
// are checked here, each against what makes an antenna; whether together they make a
// pair is the synthesis' test.
Options parseOptions(const std::vector<std::string>& args);

}  // namespace biflect::tools::shape
