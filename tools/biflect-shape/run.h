// biflect-shape: one shaped pair; its tables, profile files, figures and index page in a
// folder, its summary and verification on the screen.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace biflect::tools::shape {

// `args` without the program name. Exit status: 0 done (or --help, --version), 1 an output
// could not be written, 2 a bad command line, input that makes no pair, or a file that
// cannot be used.
int runShape(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace biflect::tools::shape
