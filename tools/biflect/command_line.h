// The command line of biflect. Without arguments the run is the dialogue as it always
// was; the one argument it takes is an answer file, standing for y and that name typed
// at start-up.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "support/options.h"

namespace biflect {

struct CommandLine {
    support::Request request = support::Request::Run;  // Run: the dialogue
    std::optional<std::string> answerFile;             // Run: the answer file named, if any
    std::string problem;                               // Refused: what is wrong, for the message
};

// `args` without the program name. The name of an answer file is taken whole: the
// 40-character field is a limit of typed names only.
CommandLine parseCommandLine(const std::vector<std::string>& args);

// The whole program. Returns the exit status: that of the run, 0 for --help and
// --version, 2 after the usage on `errors` for any other command line.
int runCommandLine(const std::vector<std::string>& args, std::istream& keyboard,
                   std::ostream& screen, std::ostream& errors);

}  // namespace biflect
