// Report text shared by the reader's tests: the header block of the typical reflector,
// and a reader over a string.
#pragma once

#include <optional>
#include <sstream>
#include <string>

#include "biflect-plot/report_reader.h"

namespace biflect::tools::plot {

inline const std::string header =
    "\n"
    " Generalized Reflector using k factor: \n"
    " 0 spherical, 1 parabolic, 2 plane \n"
    " Reflector diameter:       100.0000\n"
    " Maximum angle from axis:    60.000\n"
    " k shape factor:             1.0000\n"
    " Origin to Vertex:          43.3013\n";

inline std::optional<Report> readText(const std::string& text) {
    std::istringstream in(text);
    return readReport(in);
}

}  // namespace biflect::tools::plot
