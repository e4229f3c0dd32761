// The design and feed options of the programs that analyse one design by physical optics
// (biflect-diffraction, biflect-noise): read from a command line, and the design, feed
// and first-order numbers they make.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "design/first_order.h"
#include "design/search.h"
#include "diffraction/diffraction.h"
#include "illumination/feed_pattern.h"
#include "shaping/shaping.h"
#include "support/options.h"

namespace biflect::design {

struct DesignOptions {
    float diameter = 0;
    float rimAngle = 0;  // degrees
    float k = 0;
    float subCentre = 0;
    float feedPosition = 0;
    float beamwidth = 0;  // degrees, with level: the cos^Q feed
    float level = 0;      // dB
    std::optional<GaussianFeed> gaussian;
    std::string feedPattern;         // the file of a tabulated feed, read before the run
    double feedFrequency = 0;        // GHz, the pattern's when its file does not say; 0: none
    bool physicsConvention = false;  // --feed-time-convention physics: phases conjugated
    bool fitPhaseCentre = false;     // --phase-centre fit: found from the pattern's phases
    float phaseCentre = 0;           // toward the subreflector, in the unit of the lengths
    int unit = 1;                    // code of the length unit, 1 in, 2 ft, 3 cm, 4 m
    float angleStep = 1;             // of the first-order feed table, degrees
    // a shaped pair's profiles.csv (biflect-shape) in place of the five design numbers,
    // where the program takes --profiles
    std::string profiles;
};

// The options' names, for support::CommandLine::option.
inline constexpr const char* designRequired[] = {"--diameter", "--rim-angle", "--k", "--sub-centre",
                                                 "--feed-position"};
inline constexpr const char* designOptional[] = {
    "--beamwidth", "--level",      "--gaussian-taper", "--feed-pattern",        "--phase-centre",
    "--unit",      "--angle-step", "--feed-frequency", "--feed-time-convention"};

// The design and the feed, each number checked against what makes an antenna (throws
// support::UsageError). With --profiles (where the program takes it) the design's five
// numbers are not taken; without, each is required.
void readDesignOptions(const support::CommandLine& line, DesignOptions& o);

// One feed model of the three a program takes: cos^Q (--beamwidth, --level), Gaussian
// (--gaussian-taper) or a file (--feed-pattern); the others' values left as they are.
void readFeedModel(const support::CommandLine& line, float& beamwidth, float& level,
                   std::optional<GaussianFeed>& gaussian, std::string& feedPattern);

// --feed-time-convention engineering|physics, which needs --feed-pattern: whether the
// file's phases are exp(-i omega t)'s, to be conjugated.
bool readTimeConvention(const support::CommandLine& line, bool feedPattern);

// --unit, which `needing` (the frequency's option) needs, and --angle-step.
void readUnitOptions(const support::CommandLine& line, DesignOptions& o,
                     const std::string& needing);

// Why the options make no design physical optics can analyse: `feedFile` when the feed
// file is at fault (said alone, without the usage).
struct DesignRefusal {
    std::string message;
    bool feedFile = false;
};

// The design, the feed and the first-order numbers at a frequency.
struct DesignSetup {
    GeneralizedReflector reflector;
    FeedModel feed;
    FirstOrderDesign first;
    // a shaped pair given by --profiles, instead of the design and its first-order numbers
    std::shared_ptr<const diffraction::PairTable> pair;
    shaping::ProfileTable profiles;
    double feedExponent = 0;
    double feedFrequency = 0;     // GHz, the pattern file's or --feed-frequency; 0: not known
    float phaseCentre = 0;        // toward the subreflector, given or fitted
    std::string phaseCentreText;  // the fit, a paragraph of the screen; empty without one
};

// A feed's phase centre fitted over the subreflector's half-angle `edge` (radians), the
// pattern being at `frequency` GHz, lengths in `unit` (a code): the fit in wavelengths,
// its distance toward the subreflector, and the paragraph of the screen that says so.
struct FittedPhaseCentre {
    PhaseCentreFit fit;
    double distance = 0;  // fit.both in the unit of the lengths
    std::string text;
};
FittedPhaseCentre fittedPhaseCentre(const FeedModel& feed, double edge, double frequency, int unit);

// The subreflector's half-angle (radians) an exploration fits its feed's phase centre
// over: the GO refined best's, else the widest of the grid's designs within the model; 0
// when no design is within it.
double explorationFitEdge(const std::vector<DesignPoint>& grid,
                          const std::optional<DesignPoint>& refinedBest);

// The exploration's feed phase centre fitted over `edge` at the pattern's frequency (the
// table's, else the problem's), the feed's phases moved there and problem.phaseCentre set.
FittedPhaseCentre fitExplorationPhaseCentre(Problem& problem, double edge);

// The first-order design of the options at `frequency` GHz.
FirstOrderDesign firstOrderAt(const DesignOptions& o, const DesignSetup& s, double frequency);

// The setup at `frequency` GHz, the first of `frequencies`: a feed file read here, before
// anything is written, and its phase centre fitted when asked. Throws DesignRefusal.
DesignSetup setUpDesign(const DesignOptions& o, double frequency, std::size_t frequencies = 1);

// The physical-optics problem of the setup, its wavelength not set.
diffraction::Problem problemOf(const DesignOptions& o, const DesignSetup& s);

// The feed in words (`words`, or the model's name), with its phase centre when it is not
// at the feed position.
std::string feedWords(const DesignOptions& o, const DesignSetup& s, std::string words = "");

// The design and feed on one line, for a page and the screen.
std::string designLine(const DesignOptions& o, const DesignSetup& s);

}  // namespace biflect::design
