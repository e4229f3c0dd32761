// The sidelobe masks a pattern is held against: the reference patterns for earth stations
// of ITU-R S.465 and S.580, or a user's table of angle and largest gain, and the margin of
// a pattern below one. No printing: a refusal is returned with its line.
//
// ITU-R S.465: G = 32 - 25 log10(phi) dBi from phi_min to 48 degrees, -10 dBi beyond;
// phi_min = max(1, 100 lambda/D) degrees for D/lambda of 50 and more, max(2, 114
// (D/lambda)^-1.09) below. ITU-R S.580: 29 - 25 log10(phi) from phi_min (the same) to 20
// degrees, -3.5 dBi to 26.3, then as S.465. Neither says anything inside phi_min.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace biflect {

enum class MaskKind { S465, S580, Table };

struct SidelobeMask {
    MaskKind kind = MaskKind::S465;
    std::string name;                 // "ITU-R S.465", "ITU-R S.580", or the file's
    std::vector<double> angle, gain;  // a table's rows: degrees, increasing; dBi
};

// The first angle (degrees) of S.465 and S.580 for a main reflector `diameterWavelengths`
// across.
double ituFirstAngle(double diameterWavelengths);

// The largest gain (dBi) the mask allows at `angle` degrees off the axis (its sign
// ignored), for a main reflector `diameterWavelengths` across; NaN where the mask says
// nothing: inside an ITU mask's first angle, outside a table's rows (linear between them).
double maskGain(const SidelobeMask& mask, double angle, double diameterWavelengths);

// A mask, or what is wrong: `line` 0 for the file as a whole.
struct MaskResult {
    SidelobeMask mask;
    bool ok = false;
    int line = 0;
    std::string error;
};

// The table: rows of angle (degrees, from 0 to 180, increasing) and largest gain (dBi),
// separated by blanks, tabs or a comma, '#' starting a comment; two rows at least.
MaskResult parseMaskTable(std::string_view text, const std::string& name);

// "s465" and "s580" name the ITU masks; anything else is a file read as a table, at most
// maskFileMostBytes.
inline constexpr std::size_t maskFileMostBytes = std::size_t(1) << 20;
MaskResult readMask(const std::string& nameOrPath);

// The margin of a pattern below the mask at each of `angles` (degrees), in each plane
// (levels in dBi, one vector a plane, as many as the angles): the mask's gain less the
// level, positive where the pattern is below it; NaN where the mask says nothing.
struct MaskMargins {
    std::vector<double> mask;                 // dBi at each angle, NaN where none
    std::vector<std::vector<double>> margin;  // [plane][angle], dB
    // the smallest margin, its angle and plane; `checked` false when the mask says
    // nothing at any angle
    bool checked = false;
    double smallest = 0;
    double angle = 0;
    std::size_t plane = 0;
    bool met() const { return checked && smallest >= 0; }
};
MaskMargins maskMargins(const SidelobeMask& mask, double diameterWavelengths,
                        const std::vector<double>& angles,
                        const std::vector<std::vector<double>>& planes);

}  // namespace biflect
