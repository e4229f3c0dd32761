// The texts of a diffraction analysis: summary.csv, the aperture and pattern tables of a
// frequency, and the summary on the screen.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "design/first_order.h"
#include "diffraction/diffraction.h"
#include "pattern/sidelobe_mask.h"

namespace biflect::design {

// summary.csv: the header (summaryColumns, the remark, the feed), then one row per
// frequency; a value that is not a number is an empty cell, never "nan".
std::string summaryCsv(const std::vector<diffraction::FrequencySummary>& rows,
                       const std::string& feed);

// The aperture field of an analysis along the radius, in dB relative to the largest GO
// amplitude and in degrees, the phases unwrapped along the radius: GO within 180 degrees
// of 0 where its amplitude peaks, the E-plane within 180 of GO there, the H-plane within
// 180 of the E-plane.
struct ApertureTable {
    std::vector<double> radius, goDb, goPhase, eDb, ePhase, hDb, hPhase, crossDb;
};
ApertureTable apertureTable(const diffraction::Analysis& analysis);
// aperture.csv, the radius in `unit`.
std::string apertureCsv(const ApertureTable& table, const std::string& unit);

// The far field at each of `angles` (degrees), in dBi.
struct PatternTable {
    std::vector<double> angle, go, ePlane, hPlane, diagonal, cross;
};
PatternTable patternTable(const diffraction::Analysis& analysis, const std::vector<double>& angles);
// pattern.csv.
std::string patternCsv(const PatternTable& table);

// The physical-optics far field at each of `angles` (degrees) in the azimuths of
// diffraction::cutAzimuths.
using CutFields = std::vector<std::array<diffraction::PolarField, 3>>;
CutFields cutFields(const diffraction::Analysis& analysis, const std::vector<double>& angles);
// The fields as a TICRA .cut file: a polar cut (ICUT 1) at each azimuth, theta at
// `angles` (in even steps), ICOMP 3 (Ludwig-3 co- and cross-polar, x co-polar), NCOMP 2,
// |E|^2 the directivity; `title` opens each cut's text line.
std::string patternCut(const CutFields& fields, const std::vector<double>& angles,
                       const std::string& title);
// The level (dBi, co- and cross-polar power together) of each azimuth at each angle:
// [azimuth][angle], as maskMargins takes them.
std::vector<std::vector<double>> cutLevels(const CutFields& fields);
// The planes of cutLevels in words: "E-plane", "diagonal", "H-plane".
inline constexpr const char* cutPlaneNames[] = {"E-plane", "diagonal", "H-plane"};

// mask.csv: the mask at each of `angles` and the margin below it in each plane.
std::string maskCsv(const std::vector<double>& angles, const MaskMargins& margins);
// The smallest margin in words: "ITU-R S.465 met: smallest margin 3.21 dB at 4.5 deg in
// the H-plane", or that the mask says nothing within the pattern's angles.
std::string maskText(const SidelobeMask& mask, const MaskMargins& margins);

// The table of the frequencies on the screen, a line each; one outside the method's range
// gives its remark.
std::string summaryTable(const std::vector<diffraction::FrequencySummary>& rows);

// The screen's paragraph on the first frequency analysed: what the first-order design
// `printed` gives (`cosQ`: biflect's own feed, whose numbers biflect prints), the
// spillover by rays, the power balance, the first null and sidelobe against GO.
std::string firstFrequencyText(const FirstOrderDesign& printed, bool cosQ,
                               const diffraction::FrequencySummary& first);

}  // namespace biflect::design
