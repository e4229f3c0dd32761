// Reads a profile file written by biflect: a description line, a line of three integers
// (the point count, 1, and 1 for the subreflector or 0 for the main reflector), and one
// point per row of the design's aperture-to-feed table.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "biflect-plot/report_reader.h"

namespace biflect::tools::plot {

// Radial coordinate, and axial coordinate measured from the main vertex toward the focus;
// no value for a field that holds no finite number.
struct ProfilePoint {
    std::optional<double> radial;
    std::optional<double> axial;
};

struct Profile {
    bool subreflector = false;
    std::string description;  // the first line, without surrounding blanks
    std::vector<ProfilePoint> points;
};

// The profile read from `in`, or no value and a one-line reason in `error` when the text
// is not a whole profile file.
std::optional<Profile> readProfile(std::istream& in, std::string& error);

// Whether the profile's description line (diameter, THMAX, k, and n and f, the
// subreflector centre and feed position over the origin-to-vertex distance) names the
// design of `reflector` and `design` (labelled as the report prints them), to the digits
// both print. Empty when it does, or when either side lacks the numbers; otherwise what
// differs.
std::string profileDesignMismatch(const Profile& profile,
                                  const std::vector<LabelledValue>& reflector,
                                  const std::vector<LabelledValue>& design);

}  // namespace biflect::tools::plot
