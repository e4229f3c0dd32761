// The command line of biflect-plot.
#pragma once

#include <string>
#include <vector>

#include "support/options.h"

namespace biflect::tools::plot {

// The short usage, ending with a pointer to --help; the help's status-2 rule shows it with the
// line that says what is wrong.
inline constexpr const char* usageLine =
    "Usage: biflect-plot [--mask s465|s580|FILE] REPORT [SUBPROFILE MAINPROFILE] (see --help)\n";

// The full --help text. The statuses it promises match the Failure statuses thrown in
// plot_run.cpp: 2 for an input larger than biflect-plot reads and for a mask refusal, 1 for the
// rest. It also promises that nothing is written on refusal, which holds because every check there
// runs before the output folder is opened. A change to those checks or statuses should change this
// text too.
inline constexpr const char* help =
    "Usage: biflect-plot [--mask s465|s580|FILE] REPORT [SUBPROFILE MAINPROFILE]\n"
    "       biflect-plot --help | --version\n"
    "\n"
    "Draws every table of a report written by biflect as an SVG figure with a CSV file of\n"
    "the table, in the folder REPORT.figures, and writes index.html there to show them in\n"
    "order. Given the subreflector and main reflector profile files of the report's design,\n"
    "it also draws the antenna in cross-section.\n"
    "\n"
    "  --mask s465|s580|FILE\n"
    "               hold each far-field pattern against the sidelobe mask for earth\n"
    "               stations of ITU-R S.465 or S.580, or a table of angle (degrees) and\n"
    "               largest gain (dBi) in FILE\n"
    "  -h, --help   show this help and exit\n"
    "  --version    show the version and exit\n"
    "  --           the arguments after it are names, even those that start with -\n"
    "\n"
    "With --mask, each pattern figure draws the mask and shades where the pattern passes\n"
    "it, NN-mask.csv gives the margin (the mask less the level) at each row, and the screen\n"
    "says the smallest margin, its angle, and whether the mask is met. The mask is in dBi:\n"
    "a normalized pattern is made dBi with the directivity the report prints above it (no\n"
    "diffraction loss), and the mask is placed by the main diameter in wavelengths at the\n"
    "report's frequency. The dialogue's pattern is the same in every plane. A report with\n"
    "no pattern, or a pattern without the diameter, frequency or directivity that place\n"
    "it, is refused (status 2, one line).\n"
    "\n"
    "The folder REPORT.figures is made beside the report (REPORT with \".figures\" added);\n"
    "the files an earlier run wrote there are replaced, other files are left alone. A name\n"
    "holding a control character is refused.\n"
    "\n"
    "Reports and profile files may end their lines in LF, CR LF or CR. A profile point is\n"
    "two decimal numbers (an exponent allowed); hexadecimal numbers, inf and nan are\n"
    "refused, naming the file and the line.\n"
    "\n"
    "Each file is written under a temporary name and renamed into place once whole: a run\n"
    "that fails or is killed leaves every file as it was or complete, and a link under one\n"
    "of these names is replaced, not written through. One run writes into a folder at a\n"
    "time; a run naming a folder another run is writing is refused. A write that fails\n"
    "ends the run with the file's name and the reason. A standard output that cannot be\n"
    "written is said once on standard error, and the files are written all the same.\n"
    "\n"
    "Exit status: 0 when the figures are written, when the report has no table (nothing\n"
    "is written), and for --help and --version; 1 when an input cannot be read or is not\n"
    "what it should be, a figure cannot be drawn, a file or the help cannot be written, or\n"
    "another run is writing the folder; 2 when the arguments are not one of the forms\n"
    "above (the usage and one line saying what is wrong), when an input is larger than\n"
    "biflect-plot reads, 64 MiB or 4194304 lines, or when the mask cannot be used with the\n"
    "report (one line naming it); nothing is written.\n";

// The result of parseOptions. `request` says whether to run, show help or version, or refuse.
// `files` and `mask` are filled only when it is Run, because parse returns before reading them
// otherwise.
struct Options {
    support::Request request = support::Request::Run;
    std::string error;               // Refused: what is wrong, one line
    // After a successful parse this holds exactly one or three names, none of which holds a
    // control character. So run may read files[0] without a check, and loadDesign treats three
    // names as a design.
    std::vector<std::string> files;  // Run: REPORT, or REPORT SUBPROFILE MAINPROFILE
    // When --mask was given this is never empty, since parse refuses an empty name. checkMasks
    // therefore reads an empty value as "no mask" and makes every check slot empty.
    std::string mask;                // s465, s580 or a mask file; empty: none
};

// `args` without the program name, read by the support layer's command line.
Options parseOptions(const std::vector<std::string>& args);

}  // namespace biflect::tools::plot
