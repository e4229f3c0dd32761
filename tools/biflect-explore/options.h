// The command line of biflect-explore.
#pragma once

#include <string>
#include <vector>

#include "design/diffraction_search.h"
#include "design/search.h"
#include "support/options.h"

namespace biflect::tools::explore {
using namespace biflect::design;

// The short usage: its braces hold the three feed models, one of which must be given. The help
// says it is printed with one line saying what is wrong when a command line is refused.
inline constexpr const char* usageLine =
    "Usage: biflect-explore --diameter D --rim-angle DEG --k K --sub-centre START:STOP:STEP "
    "--feed-position START:STOP:STEP {--beamwidth DEG --level DB | --gaussian-taper DB:DEG | "
    "--feed-pattern FILE} [OPTION]... (see --help)\n";

// The --help text. Its defaults must agree with the code: "explore" for --out and 21 for --po-grid
// match the initial values in Options below. Its dependency rules (--frequency needs --unit;
// --min-sub-wavelengths, --po-grid and --phase-centre need --frequency; fit needs --feed-pattern;
// --feed-frequency needs --feed-pattern) are the ones parse in options.cpp throws UsageError for.
// An option described here has to be in one of parse's option lists for its value to be read.
inline constexpr const char* help =
    "Usage: biflect-explore [OPTION]...\n"
    "Designs every (subreflector centre, feed position) of a grid around one main reflector\n"
    "as biflect's particular design (task 0) does, with one feed, and finds the realizable\n"
    "design of the highest total (spillover + taper, in dB), then refines it by a local\n"
    "search that stays in the realizable region.\n"
    "\n"
    "With a frequency it ranks by the physical directivity instead (geometric optics, the\n"
    "blocked area charged once, in dBi), among subreflectors of at least\n"
    "--min-sub-wavelengths, refines the refined best again by physical optics on the\n"
    "subreflector, and maps the physical-optics directivity over a coarser grid. A best on\n"
    "an edge of a range is said: the optimum may lie beyond it.\n"
    "\n"
    "  --diameter D                 main reflector diameter, 0.001 to 1000000\n"
    "  --rim-angle DEG              angle of the rim seen from the focus, 1 to 179\n"
    "  --k K                        shape factor from 0 to 2: 0 spherical, 1 parabolic,\n"
    "                               2 plane\n"
    "  --sub-centre START:STOP:STEP subreflector centres, relative to the focus (+ inside),\n"
    "                               within 100 diameters of it\n"
    "  --feed-position START:STOP:STEP\n"
    "                               feed positions, relative to the focus (+ inside),\n"
    "                               within 100 diameters of it\n"
    "  --beamwidth DEG              full feed beamwidth, 1 to 359\n"
    "  --level DB                   level at which the beamwidth is measured, up to 100 dB\n"
    "                               in size: -10 and 10 alike, 0 refused\n"
    "  --gaussian-taper DB:DEG      or a Gaussian feed: DB (as --level) at DEG off the axis\n"
    "                               (1 to 179)\n"
    "  --feed-pattern FILE          or a feed tabulated in FILE: rows of angle (degrees\n"
    "                               from 0), E-plane dB, H-plane dB and optionally the two\n"
    "                               phases, blanks or commas between, '#' comments; or a\n"
    "                               TICRA .cut, CST far-field export or FEKO .ffe file\n"
    "  --feed-frequency GHZ         the frequency of FILE's pattern, one of an .ffe file's\n"
    "  --feed-time-convention engineering|physics\n"
    "                               FILE's phases are exp(+jwt)'s (engineering, the\n"
    "                               default) or exp(-iwt)'s (physics: conjugated); no\n"
    "                               format's content says which\n"
    "  --phase-centre DIST|fit      with --frequency: the feed's phase centre this far\n"
    "                               from the feed position toward the subreflector, for\n"
    "                               physical optics (default 0); a design where it would\n"
    "                               lie at or past the subreflector or behind the main\n"
    "                               reflector's vertex is not analysed. fit (with\n"
    "                               --feed-pattern): where FILE's phase is flattest over\n"
    "                               the subreflector of the GO refined best (the grid's\n"
    "                               widest when there is none), at FILE's frequency or\n"
    "                               --frequency; said in the summary, used by every design\n"
    "  --angle-step DEG             increment of the aperture-to-feed table, 0.001 to 90\n"
    "                               (default 1)\n"
    "  --frequency GHZ              the directivity at this frequency, 0.001 to 10000, and\n"
    "                               the best by it and by physical optics (needs --unit)\n"
    "  --unit in|ft|cm|m            the unit of all lengths\n"
    "  --max-sub-diameter D         the best design has no larger subreflector (0.001 to\n"
    "                               1000000)\n"
    "  --min-sub-diameter D         the best design has no smaller subreflector (with a\n"
    "                               frequency or without; 0.001 to 1000000)\n"
    "  --min-sub-wavelengths N      with --frequency: the best design has no smaller\n"
    "                               subreflector, in wavelengths, 0 to 1000000 (default\n"
    "                               10)\n"
    "  --po-grid N                  with --frequency: values on each axis of the\n"
    "                               physical-optics map, 2 to 201 (default 21)\n"
    "  --out FOLDER                 where the files go (default explore)\n"
    "  --threads N                  threads designing and analysing, 1 to 256, at most\n"
    "                               one per hardware thread (default one per hardware\n"
    "                               thread)\n"
    "  -h, --help                   show this help and exit\n"
    "  --version                    show the version and exit\n"
    "\n"
    "An option is given as --name value or --name=value, once. A number is decimal: a\n"
    "sign, digits with a point, an exponent (-1.5e3), no hexadecimal, inf or nan. A range\n"
    "counts its values as biflect counts a sweep, stop included; a single number is a\n"
    "range of one value. A step too small to tell the values apart in single precision,\n"
    "or a range too far out for the maps to show its step, is refused. Each number has a\n"
    "range that holds every real antenna, said when a number is refused. The grid may\n"
    "have up to 1000000 points. The whole run (the grid, the physical-optics map and\n"
    "refinement, the figures) is estimated first, on the threads that will run, from a\n"
    "sample of the map's designs: beyond an hour or 4 GiB it is refused at once, beyond\n"
    "ten seconds the estimate is said on standard error.\n"
    "\n"
    "One feed model is given. A feed file's numbers are decimal as above, its lines end in\n"
    "LF, CR LF or CR. A feed file that cannot be read or holds something else is\n"
    "refused in one line naming it and the line, status 2, nothing written; a design whose\n"
    "subreflector edge lies past the table's last angle has no losses. The spillover is\n"
    "given whole and in its parts: past the subreflector's edge and into the cone the\n"
    "subreflector blocks. With a Gaussian or tabulated feed best.ans designs the best and\n"
    "writes its profile files but asks for no aperture distribution: biflect's dialogue\n"
    "knows only the cos^Q feed.\n"
    "\n"
    "Writes into FOLDER, replacing only these files: designs.csv (every design),\n"
    "best.csv (the grid's best and the refined best), best.ans (an answer file that takes\n"
    "the refined best through biflect: cd FOLDER && printf 'y\\nbest.ans\\n' | biflect),\n"
    "total-loss.svg, sub-diameter.svg, subtended-angle.svg and index.html. With a\n"
    "frequency, designs.csv also has the subreflector in wavelengths and the physical\n"
    "directivity; best.csv holds the grid best, the GO refined best and the PO refined best\n"
    "with their directivities by physical optics, diffraction loss and range edges;\n"
    "best.ans designs the PO refined best; go-directivity.svg and po-directivity.svg map\n"
    "the directivity by geometric and by physical optics.\n"
    "\n"
    "Each file is written under a temporary name and renamed into place once whole: a run\n"
    "that fails or is killed leaves every file as it was or complete, and a link under one\n"
    "of these names is replaced, not written through. One run writes into a folder at a\n"
    "time; a run naming a folder another run is writing is refused. A write that fails\n"
    "ends the run with the file's name and the reason. A standard output that cannot be\n"
    "written is said once on standard error, and the files are written all the same.\n"
    "\n"
    "Exit status: 0 when the files are written (also for a grid without a realizable\n"
    "design), and for --help and --version; 1 when a file, a figure or the help cannot be\n"
    "written, another run is writing FOLDER, or memory runs out; 2 for a command line it\n"
    "does not take or a run beyond the limits (the usage and one line saying what is\n"
    "wrong), or a feed file that cannot be used (one line naming it); nothing written.\n";

// Everything a run of biflect-explore needs, filled by parseOptions. Only request and error mean
// anything when request is not Run.
struct Options {
    // Left as Run only when the command line asks for a run, not for help, version or a refusal.
    support::Request request = support::Request::Run;
    std::string error;  // Refused: what is wrong, one line
    // The main reflector, the feed model and the two grid ranges, plus the frequency-dependent
    // limits when a frequency was given.
    Problem problem;
    // Empty means no file was given. parse tests this to refuse --feed-frequency and
    // --phase-centre fit when there is no file.
    std::string feedPattern;         // the file of a tabulated feed, read before the run
    // Set only when --feed-frequency is given, which parse allows only together with a file.
    double feedFrequency = 0;        // GHz: chooses one of an .ffe file's patterns; 0 none
    // Read by readTimeConvention, which is told whether a file was given.
    bool physicsConvention = false;  // the file's phases are exp(-i omega t)'s
    // When set, parse leaves problem.phaseCentre as it was and skips the range check, because the
    // centre is found later.
    bool fitPhaseCentre = false;     // --phase-centre fit
    // The default goes through the same folder-name check as a given --out.
    std::string out = "explore";
    // When given, from 1 to mostThreads.
    int threads = 0;  // 0: one per hardware thread
    // Changed only by --po-grid, which parse accepts only with a frequency, between
    // fewestMapValues and mostMapValues.
    int poGrid = 21;  // values on each axis of the physical-optics map, with a frequency
};

// `args` without the program name, read by the support layer's command line. A value that
// makes no antenna (k outside 0 to 2, a rim angle outside 0 to 180 degrees, ...) is a
// command line that cannot be used, as is an --out that cannot be a folder.
Options parseOptions(const std::vector<std::string>& args);

}  // namespace biflect::tools::explore
