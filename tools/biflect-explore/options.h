// The command line of biflect-explore.
#pragma once

#include <string>
#include <vector>

#include "design/search.h"

namespace biflect::tools::explore {
using namespace biflect::design;

inline constexpr const char* usageLine =
    "Usage: biflect-explore --diameter D --rim-angle DEG --k K --sub-centre START:STOP:STEP "
    "--feed-position START:STOP:STEP --beamwidth DEG --level DB [OPTION]... (see --help)\n";

// Grids beyond this many points are refused.
inline constexpr std::size_t mostPoints = 1000000;

struct Options {
    enum class Action { Explore, Help, Version, Usage };
    Action action = Action::Explore;
    Problem problem;
    std::string out = "explore";
    int threads = 0;    // 0: one per core
    std::string error;  // Usage: what is wrong, one line
};

// `args` without the program name; options as "--name value" or "--name=value".
Options parseOptions(const std::vector<std::string>& args);

}  // namespace biflect::tools::explore
