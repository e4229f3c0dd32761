// Reads a profile file written by biflect: a description line, a line of three integers
// (the point count, 1, and 1 for the subreflector or 0 for the main reflector), and one
// point per row of the design's aperture-to-feed table.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "biflect-plot/report_reader.h"

namespace biflect::tools::plot {

// Radial coordinate, and axial coordinate measured from the main vertex toward the focus;
// a profile read from a file has both.
struct ProfilePoint {
    std::optional<double> radial;
    std::optional<double> axial;
};

struct Profile {
    bool subreflector = false;
    std::string description;  // the first line, without surrounding blanks
    std::vector<ProfilePoint> points;
};

// Why a text is not a whole profile file: what is wrong, and the line (from 1) it is
// about, or 0 when it is about the file as a whole.
struct ProfileError {
    std::size_t line = 0;
    std::string what;
};

// The profile read from its lines, or no value and the reason in `error`. A point is two
// numbers separated by blanks, each decimal with an optional exponent (sign, digits, a
// point, e or E and a signed exponent), finite in double precision: hexadecimal
// numbers, inf and nan are refused, as a figure can draw none of them.
std::optional<Profile> readProfile(const support::TextLines& lines, ProfileError& error);

// The same from `in`, its lines ended by LF, CR LF or CR; a text larger than `mostBytes`
// or longer than a report may be is refused (line 0, sizeRefusal's reason).
std::optional<Profile> readProfile(std::istream& in, ProfileError& error,
                                   std::size_t mostBytes = maxReportBytes);

// The value of a decimal number with an optional exponent, the whole text and nothing
// else; no value for anything else, and for a number beyond the range of a double.
std::optional<double> decimalNumber(std::string_view text);

// Whether the profile's description line (diameter, THMAX, k, and n and f, the
// subreflector centre and feed position over the origin-to-vertex distance) names the
// design of `reflector` and `design` (labelled as the report prints them), to the digits
// both print. Empty when it does, or when either side lacks the numbers; otherwise what
// differs.
std::string profileDesignMismatch(const Profile& profile,
                                  const std::vector<LabelledValue>& reflector,
                                  const std::vector<LabelledValue>& design);

}  // namespace biflect::tools::plot
