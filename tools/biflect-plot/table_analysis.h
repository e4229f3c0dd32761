// What the figures read off a table besides its curves: the pieces of a curve between
// gaps, the best total of a loss sweep, and the beamwidth and sidelobe of a pattern.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "biflect-plot/report_reader.h"
#include "pattern/sidelobe_mask.h"

namespace biflect::tools::plot {

struct XY {
    double x = 0;
    double y = 0;
};

// The points of two columns in row order, split where either field holds no number and
// at the rows `skipped` marks (true), which are left out.
std::vector<std::vector<XY>> curvePieces(const Table& table, std::size_t xColumn,
                                         std::size_t yColumn,
                                         const std::vector<bool>& skipped = {});

// The points of the rows `marked` marks, one piece each, where both fields hold numbers.
std::vector<std::vector<XY>> markedPoints(const Table& table, std::size_t xColumn,
                                          std::size_t yColumn, const std::vector<bool>& marked);

// The rows of a position sweep (position, subtended angle, edge radius, diameter) whose
// design the model cannot represent, by the first-order design's own tests (outsideModel)
// on the printed numbers, for a main reflector of `mainDiameter`; a row short of a number
// is not one of them.
std::vector<bool> rowsOutsideModel(const Table& sweep, double mainDiameter);

// The stretches of the horizontal axis that the rows `marked` marks cover, one per run
// of consecutive marked rows: from halfway to the row before the run to halfway to the
// row after it, or half a step beyond the run's last row at an end of the sweep (a step
// of the run itself, or to its neighbour when the run is one row). Rows without a number
// in `xColumn` are passed over.
struct Span {
    double low = 0;
    double high = 0;
};
std::vector<Span> markedSpans(const Table& table, std::size_t xColumn,
                              const std::vector<bool>& marked);

// The index of the loss-sweep row with the largest (least negative) total; the first of
// equal totals; no value when no total is a number.
std::optional<std::size_t> bestTotalRow(const Table& lossSweep);

// A sweep over levels: for each row, the feed's level at the subreflector's rim in dB (the
// row's level and the heading's beamwidth give the feed, the design's subtended angle the
// rim); empty for a sweep over beamwidths or a report that does not give the angle.
std::vector<std::optional<double>> rimTaper(const Table& lossSweep);

// Whether `row` is the first or the last row with a number in `column`. A best value found
// there may lie outside the sweep: the rows do not show the values fall off beyond it.
bool atSweepEnd(const Table& table, std::size_t row, std::size_t column);

struct PatternFeatures {
    std::optional<double> axisLevel;           // the level at angle 0
    std::optional<double> halfPowerBeamwidth;  // degrees, full width
    std::optional<double> coarseStep;  // the rows' spacing, when too wide to resolve the lobes
    std::optional<XY> firstSidelobe;   // angle from the axis and level as printed
};

// The pattern is symmetric in the angle, so rows are taken by the angle's magnitude; rows
// without a number are skipped. The beamwidth needs the row at 0 and a row below it by
// half the power (3.0103 dB); between the rows either side of that level the level is
// interpolated linearly in the square of the angle, as a main lobe falls near its peak.
// Rows further apart there than half the beamwidth cannot resolve the lobes: the
// beamwidth is then an estimate and no sidelobe is sought. Otherwise the first sidelobe
// is the first row past the first null that is above its neighbours on both sides.
PatternFeatures patternFeatures(const Table& pattern);

// A pattern held against a sidelobe mask. The mask is in dBi and placed by the main
// reflector's diameter in wavelengths: the report's directivity block gives the diameter,
// its unit and the frequency, and for a normalized pattern the directivity that makes its
// levels dBi. The dialogue's pattern is rotationally symmetric: one plane stands for all.
struct PatternMaskCheck {
    SidelobeMask mask;
    double frequency = 0;            // GHz
    double diameterWavelengths = 0;  // the main reflector's
    double toDbi = 0;                // added to the table's levels: 0 when they are dBi already
    std::vector<double> angles;      // the rows with a level, in row order, degrees
    std::vector<double> levels;      // their levels in dBi
    MaskMargins margins;             // at those rows, one plane
};

// The check of a pattern table with rows, or no value and why in `refusal` (a report that
// does not say where the mask lies).
std::optional<PatternMaskCheck> checkPatternMask(const Table& pattern, const SidelobeMask& mask,
                                                 std::string& refusal);

// The margins as CSV: angle_deg, level_dbi, mask_dbi, margin_db, remark.
std::string patternMaskCsv(const PatternMaskCheck& check);

// "ITU-R S.465 met: smallest margin 8.24 dB at 2 deg in every plane".
std::string patternMaskVerdict(const PatternMaskCheck& check);

}  // namespace biflect::tools::plot
