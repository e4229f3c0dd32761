// The command line of biflect-diffraction.
#pragma once

#include <string>
#include <vector>

namespace biflect::tools::diffraction {

inline constexpr const char* usageLine =
    "Usage: biflect-diffraction --diameter D --rim-angle DEG --k K --sub-centre Z "
    "--feed-position Z --beamwidth DEG --level DB --frequency GHZ[:STOP:STEP] [OPTION]... "
    "(see --help)\n";

inline constexpr int mostFrequencies = 100;
inline constexpr int mostAngles = 20001;

struct Options {
    enum class Action { Run, Help, Version, Usage };
    Action action = Action::Run;
    float diameter = 0;
    float rimAngle = 0;  // degrees
    float k = 0;
    float subCentre = 0;
    float feedPosition = 0;
    float beamwidth = 0;              // degrees
    float level = 0;                  // dB
    std::vector<double> frequencies;  // GHz, increasing
    int unit = 1;                     // code of the length unit, 1 in, 2 ft, 3 cm, 4 m
    float angleStep = 1;              // of the first-order feed table, degrees
    std::vector<double> angles;       // of pattern.csv, degrees
    std::string out = "diffraction";
    int threads = 0;    // 0: one per core
    std::string error;  // Usage: what is wrong, one line
};

// `args` without the program name; options as "--name value" or "--name=value". The
// numbers are checked here; whether they make a realizable design is the caller's test.
Options parseOptions(const std::vector<std::string>& args);

}  // namespace biflect::tools::diffraction
