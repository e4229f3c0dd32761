// One run of biflect-explore: options in, the grid designed, the files written.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace biflect::tools::explore {

// `args` without the program name. Returns the exit status: 0 when the files were
// written (also for a grid without a realizable design), for --help and --version; 2
// after the usage line and a one-line message on `err` for a command line that cannot
// be used (nothing written); 1 when the files cannot be written. The progress bar goes
// to `err` when `progressBar` is set.
int runExplore(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               bool progressBar);

}  // namespace biflect::tools::explore
