// One run of biflect-plot: reads a report (and the two profile files of a design) and
// writes the figures, CSV tables and index page into the folder REPORT.figures.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace biflect::tools::plot {

// `args` without the program name. Returns the exit status: 0 when the figures were
// written, for --help and --version, and for a report without tables (nothing written);
// 1 after a one-line message on `err` when an input cannot be read or is not what it
// should be.
int runPlot(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace biflect::tools::plot
