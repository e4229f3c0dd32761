// The command line of biflect-diffraction.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "budget/budget.h"
#include "design/design_options.h"
#include "support/options.h"

namespace biflect::tools::diffraction {

// The braces group alternatives, one of which is given: either the five design numbers or
// --profiles, and one of the three feed models. The bracketed range parts of --frequency may be
// left out, since a single number is a range of one value.
inline constexpr const char* usageLine =
    "Usage: biflect-diffraction {--diameter D --rim-angle DEG --k K --sub-centre Z "
    "--feed-position Z | --profiles FILE} {--beamwidth DEG --level DB | --gaussian-taper "
    "DB:DEG | --feed-pattern FILE} --frequency GHZ[:STOP:STEP] --unit UNIT [OPTION]... (see "
    "--help)\n";

// The most struts a budget takes.
inline constexpr int mostStruts = 64;

inline constexpr const char* help =
    "Computes the diffraction of the subreflector of one dual-reflector design by\n"
    "physical optics, and the directivity and pattern with and without it.\n"
    "\n"
    "  --diameter D          main reflector diameter, 0.001 to 1000000\n"
    "  --rim-angle DEG       angle of its rim seen from its focus, 1 to 179\n"
    "  --k K                 shape factor from 0 to 2: 0 spherical, 1 parabolic, 2 plane\n"
    "  --sub-centre Z        subreflector vertex, relative to the focus (+ inside),\n"
    "                        within 100 diameters of it\n"
    "  --feed-position Z     feed, relative to the focus (+ inside), the same\n"
    "  --profiles FILE       or a shaped pair: the profiles.csv of biflect-shape, whose\n"
    "                        feed is at its origin (the five options above not given)\n"
    "  --beamwidth DEG       feed beamwidth, 1 to 359 ...\n"
    "  --level DB            ... at this level, up to 100 dB in size, -10 and 10 alike\n"
    "                        (the feed is cos(theta/2)^Q)\n"
    "  --gaussian-taper DB:DEG  or a Gaussian feed, DB (as --level) at DEG (1 to 179)\n"
    "                        off the axis\n"
    "  --feed-pattern FILE   or a feed tabulated in FILE (see below)\n"
    "  --feed-frequency GHZ  the frequency of FILE's pattern: chooses one of an .ffe\n"
    "                        file's, and gives a file without one its frequency\n"
    "  --feed-time-convention engineering|physics\n"
    "                        FILE's phases are exp(+jwt)'s (engineering, the default) or\n"
    "                        exp(-iwt)'s (physics: conjugated); no format says which\n"
    "  --phase-centre DIST   the feed's phase centre DIST from the feed position, toward\n"
    "                        the subreflector positive (default 0), from the main\n"
    "                        reflector's vertex up to the subreflector's; or 'fit': found\n"
    "                        from FILE's phases over the subreflector's angle\n"
    "  --frequency GHZ       one frequency, or a range START:STOP:STEP (up to 100), 0.001\n"
    "                        to 10000\n"
    "  --unit in|ft|cm|m     the unit of the lengths (required)\n"
    "  --angle-step DEG      step of the first-order feed table, 0.001 to 90 (default 1)\n"
    "  --angles A:B:STEP     angles of the pattern, degrees within 90 of the axis\n"
    "                        (default 0:5:0.01, up to 20001)\n"
    "  --mask s465|s580|FILE  the pattern against the sidelobe mask of ITU-R S.465 or\n"
    "                        S.580, or a table in FILE: rows of angle (degrees) and\n"
    "                        largest gain (dBi)\n"
    "  --figures-at GHZ      the aperture and pattern of this frequency only, one of\n"
    "                        --frequency's (default every one)\n"
    "  --conics              print the reflectors as conics for the workshop\n"
    "  --budget              the efficiency budget of each frequency (see below)\n"
    "  --struts N:WIDTH:R_MAIN[:R_SUB]  N struts (1 to 64) WIDTH across, from the\n"
    "                        subreflector's rim (or radius R_SUB on it) to radius R_MAIN\n"
    "                        on the main reflector\n"
    "  --feed-blockage D     a feed cylinder D across, from the feed to the main\n"
    "                        reflector's vertex\n"
    "  --rms-main E          rms surface error of the main reflector (default 0)\n"
    "  --rms-sub E           and of the subreflector; these four imply --budget\n"
    "  --defocus-range W     the PO directivity with the feed, and with the\n"
    "                        subreflector, moved along the axis, up to W wavelengths\n"
    "                        (0.01 to 20; 2 is usual) either way\n"
    "  --out FOLDER          where the files go (default diffraction)\n"
    "  --threads N           threads to use, 1 to 256, at most one per hardware thread\n"
    "                        (default one per hardware thread)\n"
    "  --no-limits           allow a run estimated to take more than an hour or 4 GiB\n"
    "  -h, --help            show this help and exit\n"
    "  --version             show the version and exit\n"
    "\n"
    "An option is given as --name value or --name=value, once. A number is decimal: a\n"
    "sign, digits with a point, an exponent (-1.5e3), no hexadecimal, inf or nan. A range\n"
    "counts its values as biflect counts a sweep, stop included; a single number is a\n"
    "range of one value. A step too small to tell the values apart in single precision is\n"
    "refused. Each number has a range that holds every real antenna, said when a number\n"
    "is refused. The run (the analyses, their beams, the pattern angles, the files) is\n"
    "estimated first, on the threads that will run: beyond an hour or 4 GiB it is refused\n"
    "unless --no-limits, beyond ten seconds the estimate is said on standard error.\n"
    "\n"
    "One feed model is given: cos^Q by --beamwidth and --level, a Gaussian by its taper at\n"
    "an angle, or a pattern file: one row a line, angle (degrees from 0, increasing, up to\n"
    "180), E-plane dB, H-plane dB, and optionally E-plane and H-plane phase (degrees),\n"
    "separated by blanks or commas, '#' starting a comment, numbers decimal as above,\n"
    "lines ending in LF, CR LF or CR; interpolated in dB and in unwrapped phase, normalised\n"
    "to its peak, nothing radiated past its last angle, which must reach the subreflector's\n"
    "edge. A file that cannot be read or holds something else is refused with its name and\n"
    "line, status 2, nothing written. The feed is x-polarised: E_theta = E cos(phi),\n"
    "E_phi = -H sin(phi); unequal planes radiate a cross-polar part. A TICRA .cut file, a\n"
    "CST far-field export or a FEKO .ffe file is read too, recognised by its content: the\n"
    "co-polar field of Ludwig's third definition along the E- and H-planes, the\n"
    "polarisation from the field on the axis. --phase-centre fit puts the phase centre\n"
    "where the file's phases are flattest over the subreflector's angle, the file's phases\n"
    "being about the feed position, in wavelengths of the pattern's frequency (the file's,\n"
    "--feed-frequency or the one --frequency). The phases are read as exp(+jwt) unless\n"
    "--feed-time-convention physics says they are exp(-iwt)'s; the screen names the\n"
    "convention with a .cut, CST or .ffe feed.\n"
    "\n"
    "--mask compares the level of the cuts at 0, 45 and 90 degrees (co- and cross-polar\n"
    "power) with the mask at each of --angles where the mask says something: ITU-R S.465,\n"
    "32 - 25 log(phi) dBi from phi_min to 48 degrees, -10 beyond; S.580, 29 - 25 log(phi)\n"
    "to 20 degrees, -3.5 to 26.3, then as S.465; phi_min the larger of 1 degree and\n"
    "100 lambda/D (D/lambda of 50 and more), else of 2 degrees and 114 (D/lambda)^-1.09.\n"
    "The screen says the smallest margin, its angle and cut, and whether the mask is met.\n"
    "\n"
    "With --profiles the pair is the one the table gives (profiles.csv of biflect-shape:\n"
    "the feed at its origin, z toward the subreflector, both surfaces as natural cubic\n"
    "splines over the feed's angle through its rows), analysed by the same physical\n"
    "optics; the lengths in --unit, which must be the table's when its header names one.\n"
    "A table that cannot be used is refused with its name and line, status 2.\n"
    "\n"
    "Writes into FOLDER: summary.csv (one row per frequency), aperture.csv and pattern.csv\n"
    "with their SVG figures, pattern.cut (the far field as TICRA polar cuts at 0, 45 and\n"
    "90 degrees, ICOMP 3, |E|^2 the directivity), mask.csv with --mask (the margins), and\n"
    "index.html, which shows them. For a range each frequency\n"
    "within the method's range has its own, named by it (pattern-10GHz.svg,\n"
    "aperture-10GHz.csv); the files of these names that an earlier run wrote and this one\n"
    "does not are removed, and listed on the screen. The aperture phase is unwrapped along\n"
    "the radius, not folded into +-180 degrees: GO is taken within 180 degrees of 0 where\n"
    "its amplitude peaks, the E-plane within 180 of GO there, the H-plane within 180 of the\n"
    "E-plane. The directivities are those of the aperture integral over the full disc with\n"
    "the feed's power, by geometric optics (GO) and with the physical-optics field of the\n"
    "subreflector (PO); their difference is the diffraction loss: negative where\n"
    "diffraction costs directivity, positive where it evens out an aperture the rays leave\n"
    "strongly tapered (a small subreflector that lights the main rim faintly). Beamwidths\n"
    "are at half the power, 3.0103 dB below the axis. A subreflector a wavelength across\n"
    "or less is outside the method's range (its row says so, without results); one under\n"
    "10 wavelengths is analysed with a caution, on standard error, on the screen and in\n"
    "summary.csv's remark.\n"
    "\n"
    "--budget splits the directivity into named efficiencies, from the ideal 4 pi A /\n"
    "lambda^2 of the main reflector's full aperture down to the gain: feed spillover past\n"
    "the subreflector, feed power into the blocked cone, polarisation (Ludwig 3\n"
    "cross-polar), illumination and phase over the unblocked aperture, subreflector\n"
    "blockage, subreflector spillover past the main rim and the rest of diffraction (PO\n"
    "against GO), feed-cylinder and strut blockage (the shadows traced along the rays of\n"
    "the design: the plane wave, between the reflectors, on to the feed) and each\n"
    "reflector's surface error (Ruze, with its angle of incidence). Their product is the\n"
    "gain: the PO directivity less the mechanics. It is printed, written to budget.csv\n"
    "(budget-10GHz.csv for a range) and drawn as a waterfall (budget.svg). Lengths are in\n"
    "the unit of --unit. --defocus-range analyses the design again at 21 feed positions\n"
    "a frequency and at 21 subreflector positions (the feed where it is), writes\n"
    "defocus.csv and defocus.svg and says how far each may move for 0.1 and 0.5 dB; the\n"
    "estimate counts them.\n"
    "\n"
    "Each file is written under a temporary name and renamed into place once whole: a run\n"
    "that fails or is killed leaves every file as it was or complete, and a link under one\n"
    "of these names is replaced, not written through. One run writes into a folder at a\n"
    "time; a run naming a folder another run is writing is refused. A write that fails\n"
    "ends the run with the file's name and the reason. A standard output that cannot be\n"
    "written is said once on standard error, and the files are written all the same.\n"
    "Standard error shows a line per frequency as it starts, and on a terminal a progress\n"
    "bar.\n"
    "\n"
    "Exit status: 0 when the files are written, also when some frequencies are outside\n"
    "the method's range (their rows say why), and for --help and --version. 1 when no\n"
    "frequency is within the method's range (summary.csv and index.html are written and\n"
    "say why), a file, a figure or the help cannot be written (the files written before\n"
    "it stay, whole: the frequencies done so far), another run is writing FOLDER, or\n"
    "memory runs out. 2 for a bad command line, a run beyond the limits or a design that\n"
    "cannot be analysed (the usage and one line saying what is wrong), or a feed file\n"
    "or mask file that cannot be used (one line naming it); nothing is written.\n";

// parse fills this from the defaults up: a field whose option is absent keeps the value given
// here, and for any request but a run, only request is set. parse itself never sets error.
struct Options {
    // Stays Run unless line.parse returns another request, after which parse leaves every other
    // field untouched.
    support::Request request = support::Request::Run;
    // parse leaves this empty; its errors leave it as UsageError exceptions.
    std::string error;  // Refused: what is wrong, one line
    // Filled by readDesignOptions and then readUnitOptions. Its diameter sets the bounds of the
    // strut lengths, the feed-blockage diameter and the rms errors, which is why the design is
    // read before the mechanics.
    design::DesignOptions design;
    // parse only refuses an empty --mask; it does not check whether the text names s465, s580 or a
    // readable file.
    std::string mask;                 // s465, s580 or a mask file; empty: none
    // Holds each value of the --frequency range, checked against frequencyBounds, with at most
    // mostFrequencies of them; --figures-at must match one of them.
    std::vector<double> frequencies;  // GHz
    // Holds the range's own values from --angles, or from the default 0:5:0.01, each within
    // patternAngleBounds; cutAngles has one entry per value.
    std::vector<double> angles;       // of pattern.csv, degrees
    // Computed as typedStart + i * typedStep in double when the range text gives both, so at i = 3
    // of 0:5:0.01 it is 3 * 0.01 in double; otherwise it is the range's value widened to double.
    std::vector<double> cutAngles;    // the same as typed, in double: of the .cut and mask
    // Set only from --figures-at, which has to equal one of the frequencies once both are rounded
    // to float.
    double figuresAt = 0;             // GHz, one of `frequencies`; 0: figures for each
    // When --out is absent, this default still goes through checkFolderName; a given folder is
    // read by line.folder.
    std::string out = "diffraction";
    // Read from --threads as a whole number from 1 to mostThreads, so only the default is 0.
    int threads = 0;        // 0: one per hardware thread
    bool noLimits = false;  // analyses may take more than an hour or 4 GiB
    // Set by the --conics flag; parse refuses the flag together with --profiles.
    bool conics = false;    // the workshop's conics on the screen
    // Set by --budget, or by any of --struts, --feed-blockage, --rms-main and --rms-sub.
    bool budget = false;    // the efficiency budget of each frequency
    // Only the parts whose options are given are set. struts comes from --struts, with subRadius
    // at its default when R_SUB is left out; feedDiameter, rmsMain and rmsSub are each checked
    // against bounds derived from the design's diameter.
    budget::Mechanics mechanics;
    // Read from --defocus-range within defocusBounds; parse refuses it together with --profiles.
    double defocusRange = 0;  // wavelengths either way; 0: no defocus sweep
};

// `args` without the program name, read by the support layer's command line. The numbers
// are checked here, each against what makes an antenna; whether together they make a
// realizable design is the caller's test.
Options parseOptions(const std::vector<std::string>& args);

}  // namespace biflect::tools::diffraction
