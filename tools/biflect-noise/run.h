// biflect-noise: one design, one feed, one frequency; the antenna temperature and the
// system's figures against elevation, the tables, figures and index page in a folder, a
// summary on the screen.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace biflect::tools::noise {

// `args` without the program name. `terminal`: standard error is a terminal, so a run
// longer than a second shows a progress bar there. Exit status: 0 done (or --help,
// --version), 1 outside the method's range or an output could not be written, 2 a bad
// command line or design.
int runNoise(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             bool terminal);

}  // namespace biflect::tools::noise
