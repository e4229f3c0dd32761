// The command line of biflect-noise.
#pragma once

#include <string>
#include <vector>

#include "design/design_options.h"
#include "support/options.h"

namespace biflect::tools::noise {

// The short usage: one of the three feed models in braces, plus --frequency and --unit, both of
// which this tool needs.
inline constexpr const char* usageLine =
    "Usage: biflect-noise --diameter D --rim-angle DEG --k K --sub-centre Z "
    "--feed-position Z {--beamwidth DEG --level DB | --gaussian-taper DB:DEG | "
    "--feed-pattern FILE} --frequency GHZ --unit UNIT [OPTION]... (see --help)\n";

// The --help text. Its defaults must agree with the code: Options below starts at 50 K for the
// receiver, 0 dB and 290 K for the feed loss, 0.013 Np, 275 K, 290 K, an emissivity of 0.9 and the
// folder "noise". parse's default range 5:90:5 and its mostElevations limit of 91 are the ones
// given for --elevations. The formulas for T_sys and G are the ones elevationCurves and the
// summary in run.cpp use.
inline constexpr const char* help =
    "Computes the noise one dual-reflector design picks up from the sky and the ground\n"
    "over a range of elevations: its whole-sphere pattern by physical optics, the\n"
    "antenna temperature and its parts, the system temperature, G/T and the SEFD.\n"
    "\n"
    "  --diameter D          main reflector diameter, 0.001 to 1000000\n"
    "  --rim-angle DEG       angle of its rim seen from its focus, 1 to 179\n"
    "  --k K                 shape factor from 0 to 2: 0 spherical, 1 parabolic, 2 plane\n"
    "  --sub-centre Z        subreflector vertex, relative to the focus (+ inside),\n"
    "                        within 100 diameters of it\n"
    "  --feed-position Z     feed, relative to the focus (+ inside), the same\n"
    "  --beamwidth DEG       feed beamwidth, 1 to 359 ...\n"
    "  --level DB            ... at this level, up to 100 dB in size, -10 and 10 alike\n"
    "                        (the feed is cos(theta/2)^Q)\n"
    "  --gaussian-taper DB:DEG  or a Gaussian feed, DB (as --level) at DEG (1 to 179)\n"
    "                        off the axis\n"
    "  --feed-pattern FILE   or a feed tabulated in FILE (as biflect-diffraction reads it)\n"
    "  --feed-frequency GHZ, --feed-time-convention engineering|physics\n"
    "                        FILE's frequency and its phases' exp(+jwt) or exp(-iwt), as\n"
    "                        biflect-diffraction takes them\n"
    "  --phase-centre DIST   the feed's phase centre DIST from the feed position, toward\n"
    "                        the subreflector positive (default 0)\n"
    "  --frequency GHZ       the frequency, 0.001 to 10000\n"
    "  --unit in|ft|cm|m     the unit of the lengths (required)\n"
    "  --angle-step DEG      step of the first-order feed table, 0.001 to 90 (default 1)\n"
    "  --elevations A:B:STEP elevations of the beam, 0 to 90 degrees (default 5:90:5,\n"
    "                        up to 91 values)\n"
    "  --receiver-temperature K  the receiver's noise temperature (default 50)\n"
    "  --feed-loss DB[:K]    loss between the feed and the receiver, 0 to 30 dB, at the\n"
    "                        physical temperature K (default 0 dB, 290 K)\n"
    "  --zenith-opacity NP   the sky's opacity at the zenith, 0 to 36 nepers (default\n"
    "                        0.013, a clear sky at 10 to 12 GHz)\n"
    "  --atmosphere-temperature K  its mean radiating temperature (default 275)\n"
    "  --ground-temperature K  (default 290)\n"
    "  --ground-emissivity E the ground's emissivity, 0 to 1 (default 0.9)\n"
    "  --horizon-at DEG      the elevation whose horizon the pattern's figure marks\n"
    "                        (default the first of --elevations)\n"
    "  --out FOLDER          where the files go (default noise)\n"
    "  --threads N           threads to use, 1 to 256, at most one per hardware thread\n"
    "                        (default one per hardware thread)\n"
    "  --no-limits           allow a run estimated to take more than an hour or 4 GiB\n"
    "  -h, --help            show this help and exit\n"
    "  --version             show the version and exit\n"
    "\n"
    "An option is given as --name value or --name=value, once. A number is decimal: a\n"
    "sign, digits with a point, an exponent (-1.5e3), no hexadecimal, inf or nan. A range\n"
    "counts its values as biflect counts a sweep, stop included. Temperatures are from 0\n"
    "to 100000 K. Each number has a range that holds every real antenna, said when a\n"
    "number is refused. The run is estimated first: beyond an hour or 4 GiB it is\n"
    "refused unless --no-limits, beyond ten seconds the estimate is said on standard\n"
    "error.\n"
    "\n"
    "The beam points at each elevation with its E-plane vertical. The sky's brightness\n"
    "is T_cmb exp(-tau m) + T_atm (1 - exp(-tau m)), m the air mass (1/sin of the\n"
    "elevation, a round earth's below 10 degrees); the ground's is its emissivity times\n"
    "its temperature, the rest the sky it reflects. T_A is the pattern's mean of the\n"
    "brightness; T_sys = T_A/L + T_phys (1 - 1/L) + T_rx at the receiver, L the feed's\n"
    "loss; G is the physical-optics directivity less that loss; SEFD = 2 k T_sys / A_eff.\n"
    "\n"
    "Writes into FOLDER: noise.csv (one row per elevation: the antenna temperature, its\n"
    "parts through the main beam, the feed's spill and the subreflector's spill, from the\n"
    "ground and the sky, the system temperature, G/T and the SEFD), pattern-sphere.csv\n"
    "(the pattern from 0 to 180 degrees off the beam in the E- and H-plane, whole and by\n"
    "part), temperatures.svg, pattern-sphere.svg and index.html, which shows them. Each\n"
    "file is written under a temporary name and renamed into place once whole; a run\n"
    "naming a folder another run is writing is refused. A standard output that cannot be\n"
    "written is said once on standard error, and the files are written all the same.\n"
    "Standard error shows, on a terminal, a progress bar.\n"
    "\n"
    "Exit status: 0 when the files are written, and for --help and --version. 1 when the\n"
    "frequency is outside the method's range (a subreflector a wavelength across or\n"
    "less; nothing is written), a file, a figure or the help cannot be written, another\n"
    "run is writing FOLDER, or memory runs out. 2 for a bad command line, a run beyond\n"
    "the limits or a design that cannot be analysed (the usage and one line saying what\n"
    "is wrong), or a feed file that cannot be used (one line naming it); nothing is\n"
    "written.\n";

// The most elevations one run computes: every whole degree.
inline constexpr int mostElevations = 91;

// Everything one biflect-noise run needs, filled by parseOptions. Only request and error mean
// anything when request is not Run.
struct Options {
    support::Request request = support::Request::Run;
    std::string error;  // Refused: what is wrong, one line
    // The reflectors, feed and unit, read by the design layer's shared options.
    design::DesignOptions design;
    // Required, and bounded by frequencyBounds.
    double frequency = 0;            // GHz
    // The values of the --elevations range in order; horizonAt defaults to the first one.
    std::vector<double> elevations;  // degrees
    // Kelvin, like the other temperatures, bounded by noiseTemperatureBounds.
    double receiverTemperature = 50;
    // Set from the part of --feed-loss before any colon.
    double feedLoss = 0;  // dB
    // The loss's physical temperature in K, set from the part after the colon.
    double lossTemperature = 290;
    // Nepers at the zenith.
    double zenithOpacity = 0.013;
    double atmosphereTemperature = 275;
    double groundTemperature = 290;
    double groundEmissivity = 0.9;
    // With no --horizon-at, parse sets this to the first elevation.
    double horizonAt = 0;  // degrees
    // The default goes through the same folder-name check as a given --out.
    std::string out = "noise";
    int threads = 0;        // 0: one per hardware thread
    // When set, checkCost still reports a long estimate but no longer refuses the run.
    bool noLimits = false;  // the run may take more than an hour or 4 GiB
};

// `args` without the program name, read by the support layer's command line.
Options parseOptions(const std::vector<std::string>& args);

}  // namespace biflect::tools::noise
