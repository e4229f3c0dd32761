/*
 * Derives what a figure or check needs from tables that the report reader produced. The curve and
 * marking functions walk a table's rows by index and pair two columns into points, so any bool
 * vector passed in is read row for row, with rows beyond its end treated as false.
 * rowsOutsideModel, rimTaper, bestTotalRow and atSweepEnd give per-row flags, levels or indices
 * for sweep tables, and patternFeatures reads the axis level, half-power beamwidth and first
 * sidelobe from a pattern. checkPatternMask turns a pattern into dBi levels against a sidelobe
 * mask, and patternMaskCsv and patternMaskVerdict print its result.
 */
#include "biflect-plot/table_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "geometry/placement.h"
#include "illumination/feed_pattern.h"
#include "numeric/angles.h"
#include "numeric/decimal.h"
#include "pattern/directivity.h"
#include "pattern/far_field.h"
#include "support/format.h"

namespace biflect::tools::plot {

std::vector<std::vector<XY>> curvePieces(const Table& table, std::size_t xColumn,
                                         std::size_t yColumn, const std::vector<bool>& skipped) {
    std::vector<std::vector<XY>> pieces;
    // Starts in a gap so the first drawable row opens a piece; a row lacking either value, too
    // short, or skipped closes the current piece, so values, gap, values gives two pieces.
    bool inGap = true;
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const std::vector<Cell>& row = table.rows[r];
        if (xColumn >= row.size() || yColumn >= row.size() || !row[xColumn].value ||
            !row[yColumn].value || (r < skipped.size() && skipped[r])) {
            inGap = true;
            continue;
        }
        if (inGap) pieces.emplace_back();
        inGap = false;
        pieces.back().push_back({*row[xColumn].value, *row[yColumn].value});
    }
    return pieces;
}

std::vector<std::vector<XY>> markedPoints(const Table& table, std::size_t xColumn,
                                          std::size_t yColumn, const std::vector<bool>& marked) {
    std::vector<std::vector<XY>> points;
    // Each marked row with both values is a piece of its own, one point long, so marked points are
    // never joined.
    for (std::size_t r = 0; r < table.rows.size() && r < marked.size(); ++r) {
        const std::vector<Cell>& row = table.rows[r];
        if (marked[r] && xColumn < row.size() && yColumn < row.size() && row[xColumn].value &&
            row[yColumn].value)
            points.push_back({{*row[xColumn].value, *row[yColumn].value}});
    }
    return points;
}

std::vector<bool> rowsOutsideModel(const Table& sweep, double mainDiameter) {
    constexpr std::size_t angleColumn = 1, edgeRadiusColumn = 2, diameterColumn = 3;
    std::vector<bool> outside(sweep.rows.size(), false);
    for (std::size_t r = 0; r < sweep.rows.size(); ++r) {
        const std::vector<Cell>& row = sweep.rows[r];
        // Rows lacking any of the three values are left unflagged.
        if (row.size() <= diameterColumn || !row[angleColumn].value ||
            !row[edgeRadiusColumn].value || !row[diameterColumn].value)
            continue;
        // the sweep prints the subtended angle as twice the signed edge angle, in degrees
        const float edgeAngle = float(*row[angleColumn].value * double(degToRad) / 2);
        // A printed angle of 60 degrees gives an edge angle of 30 degrees, about 0.5236 rad,
        // passed on in float.
        outside[r] = outsideModel(float(mainDiameter), float(*row[diameterColumn].value), edgeAngle,
                                  float(*row[edgeRadiusColumn].value)) != OutsideModel::None;
    }
    return outside;
}

std::vector<Span> markedSpans(const Table& table, std::size_t xColumn,
                              const std::vector<bool>& marked) {
    std::vector<double> xs;
    std::vector<bool> flags;
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const std::vector<Cell>& row = table.rows[r];
        // Rows without an x value are dropped before runs are formed, so marked rows on both sides
        // of such a row form one run.
        if (xColumn >= row.size() || !row[xColumn].value) continue;
        xs.push_back(*row[xColumn].value);
        flags.push_back(r < marked.size() && marked[r]);
    }
    std::vector<Span> spans;
    const std::size_t n = xs.size();
    for (std::size_t a = 0; a < n; ++a) {
        if (!flags[a]) continue;
        // b extends over consecutive marked rows; a is then set to b so the run is not visited
        // again.
        std::size_t b = a;
        while (b + 1 < n && flags[b + 1]) ++b;
        // the half steps beyond the run's first and last rows, away from the run
        const double before = a > 0   ? (xs[a - 1] - xs[a]) / 2
                              : b > a ? (xs[a] - xs[a + 1]) / 2
                              : n > 1 ? (xs[a] - xs[a + 1]) / 2
                                      : 0;
        const double after = b + 1 < n ? (xs[b + 1] - xs[b]) / 2
                             : b > a   ? (xs[b] - xs[b - 1]) / 2
                             : n > 1   ? (xs[b] - xs[b - 1]) / 2
                                       : 0;
        // Each side widens by half the step to the neighbouring x; at an end of the table the step
        // inside the run, or to the one next row, is mirrored outward, and a single x gives a
        // zero-width span. With xs 0, 1, 2, 3 and rows 1 and 2 marked, the span is 0.5 to 2.5. The
        // minimum and maximum of all four ends keep the span ordered when x decreases down the
        // table.
        const double ends[] = {xs[a] + before, xs[b] + after, xs[a], xs[b]};
        spans.push_back({*std::min_element(std::begin(ends), std::end(ends)),
                         *std::max_element(std::begin(ends), std::end(ends))});
        a = b;
    }
    return spans;
}

std::vector<std::optional<double>> rimTaper(const Table& lossSweep) {
    const std::size_t equals = lossSweep.heading.find('=');
    // Applies only to the loss sweep whose first column is not the beamwidth, with the design's
    // subtended angle known and an '=' in the heading; otherwise the result is empty, not one
    // entry per row.
    if (lossSweep.columns.empty() || lossSweep.columns[0] == "Beamwidth" ||
        !lossSweep.subtendedAngle || equals == std::string::npos)
        return {};
    const std::string text = lossSweep.heading.substr(equals + 1);
    char* end = nullptr;
    // The number after the heading's '=' is read with strtod, which skips leading blanks; no
    // digits or a non-finite value give an empty result.
    const double beamwidth = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(beamwidth)) return {};
    // Half the absolute subtended angle in radians: 60 degrees gives about 0.5236.
    const double edge = 0.5 * std::fabs(*lossSweep.subtendedAngle) * piDouble / 180;
    std::vector<std::optional<double>> taper;
    for (const std::vector<Cell>& row : lossSweep.rows) {
        std::optional<double> level;
        if (!row.empty() && row[0].value) {
            // Each row's first value is the second parameter of a CosQFeed beside the heading's
            // number; the mean voltage out to the edge angle becomes dB rounded through float, and
            // a voltage of 0 or less, or a row without a first value, gives no level.
            const FeedModel feed = CosQFeed{float(beamwidth), float(*row[0].value)};
            const double voltage = meanVoltage(feed, edge);
            if (voltage > 0) level = double(float(20 * std::log10(voltage)));
        }
        taper.push_back(level);
    }
    return taper;
}

std::optional<std::size_t> bestTotalRow(const Table& lossSweep) {
    constexpr std::size_t totalColumn = 3;
    std::optional<std::size_t> best;
    for (std::size_t r = 0; r < lossSweep.rows.size(); ++r) {
        const std::vector<Cell>& row = lossSweep.rows[r];
        if (totalColumn >= row.size() || !row[totalColumn].value) continue;
        // Strict comparison keeps the earliest row among equal totals; rows without a total are
        // passed over, and none at all gives no value.
        if (!best || *row[totalColumn].value > *lossSweep.rows[*best][totalColumn].value) best = r;
    }
    return best;
}

bool atSweepEnd(const Table& table, std::size_t row, std::size_t column) {
    std::optional<std::size_t> first, last;
    // The ends are the first and last rows having a value in the column, so rows without one never
    // count as ends; with no such row the answer is false.
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const std::vector<Cell>& cells = table.rows[r];
        if (column >= cells.size() || !cells[column].value) continue;
        if (!first) first = r;
        last = r;
    }
    return first && (row == *first || row == *last);
}

PatternFeatures patternFeatures(const Table& pattern) {
    std::vector<XY> points;  // (|angle|, level), by increasing |angle|
    for (const std::vector<Cell>& row : pattern.rows) {
        if (row.size() < 2 || !row[0].value || !row[1].value) continue;
        points.push_back({std::fabs(*row[0].value), *row[1].value});
    }
    // Angles are folded to their magnitude, so both sides of the axis merge; after the stable
    // sort, unique keeps the first row in table order for each magnitude.
    std::stable_sort(points.begin(), points.end(),
                     [](const XY& a, const XY& b) { return a.x < b.x; });
    points.erase(std::unique(points.begin(), points.end(),
                             [](const XY& a, const XY& b) { return a.x == b.x; }),
                 points.end());

    PatternFeatures features;
    // Without a sample exactly on axis there is no reference level, and every feature stays empty.
    if (points.empty() || points.front().x != 0) return features;
    features.axisLevel = points.front().y;
    const double halfPower = points.front().y + halfPowerLevel;

    std::size_t i = 1;
    while (i < points.size() && points[i].y > halfPower) ++i;
    if (i == points.size()) return features;
    const XY& a = points[i - 1];
    const XY& b = points[i];
    double t = (a.y - halfPower) / (a.y - b.y);
    // The crossing is interpolated linearly in angle squared. With a at angle 1 and 1 dB above the
    // half-power level, and b at angle 2 and 2 dB below it, t is 1/3 and the half angle is the
    // square root of 1 + 3/3, about 1.414, so the beamwidth is about 2.83.
    features.halfPowerBeamwidth = 2 * std::sqrt(a.x * a.x + t * (b.x * b.x - a.x * a.x));
    // A step wider than the half-power angle is too sparse to find a null or sidelobe, so the step
    // is reported instead; the beamwidth is kept.
    if (b.x - a.x > *features.halfPowerBeamwidth / 2) {
        features.coarseStep = b.x - a.x;
        return features;
    }

    // down to the first null, then up to the first sidelobe's peak
    while (i + 1 < points.size() && points[i + 1].y <= points[i].y) ++i;
    while (i + 1 < points.size() && points[i + 1].y > points[i].y) ++i;
    // A peak counts only if it rose above the sample before it and is not the last sample, since
    // the pattern may simply end while rising.
    if (i + 1 < points.size() && points[i].y > points[i - 1].y) features.firstSidelobe = points[i];
    return features;
}

namespace {

// The number a value of the table begins with ("100.000 in.", "45.94 dB").
std::optional<double> leadingNumber(const Table& table, const std::string& label,
                                    std::string* rest = nullptr) {
    // Only the first value with the label is read; if its number does not parse, the result is
    // empty even when a later value would parse.
    for (const LabelledValue& value : table.values) {
        if (value.first != label) continue;
        const std::string_view text = value.second;
        // The number is the text up to the first blank, and rest gets what follows that blank:
        // "100.000 in." gives 100 and "in.".
        const std::size_t blank = std::min(text.find(' '), text.size());
        double number = 0;
        if (readDecimal(text.substr(0, blank), number) != DecimalRead::Number) return std::nullopt;
        if (rest) *rest = std::string(text.substr(std::min(blank + 1, text.size())));
        return number;
    }
    return std::nullopt;
}

}  // namespace

std::optional<PatternMaskCheck> checkPatternMask(const Table& pattern, const SidelobeMask& mask,
                                                 std::string& refusal) {
    const std::string which = "the pattern of table " + std::to_string(pattern.number);
    std::string unitLabel;
    const std::optional<double> diameter = leadingNumber(pattern, "Main diameter", &unitLabel);
    const std::optional<double> frequency = leadingNumber(pattern, "Frequency (GHz)");
    int unit = 0;
    // The diameter's unit text is compared with each known unit label trimmed of blanks; a later
    // match overrides an earlier one, and 0 means none matched.
    for (const LengthUnit& u : lengthUnits) {
        std::string_view label = u.label;
        while (!label.empty() && label.front() == ' ') label.remove_prefix(1);
        while (!label.empty() && label.back() == ' ') label.remove_suffix(1);
        if (unitLabel == label) unit = u.code;
    }
    // Written as !(x > 0), so any value that does not compare above 0 is refused.
    if (!diameter || !(*diameter > 0) || unit == 0) {
        refusal = which + " has no main diameter with its unit to place the mask";
        return std::nullopt;
    }
    if (!frequency || !(*frequency > 0)) {
        refusal = which + " has no frequency above 0 to place the mask";
        return std::nullopt;
    }
    PatternMaskCheck check;
    check.mask = mask;
    check.frequency = *frequency;
    // The diameter in wavelengths at the pattern's frequency, in the unit its label named, is what
    // places the mask.
    check.diameterWavelengths = *diameter / wavelengthInDouble(*frequency, unit);
    // An absolute pattern keeps toDbi as the check starts it; a relative one has the directivity
    // added to every level.
    if (!pattern.absolute) {
        // a directivity printed as asterisks has no value: the levels cannot be made dBi
        const std::optional<double> directivity = leadingNumber(pattern, "Directivity");
        if (!directivity) {
            refusal = which + " is relative to the axis and has no directivity to make it dBi";
            return std::nullopt;
        }
        check.toDbi = *directivity;
    }
    for (const std::vector<Cell>& row : pattern.rows) {
        // Rows missing either value are skipped, so angles and levels stay paired index for index.
        if (row.size() < 2 || !row[0].value || !row[1].value) continue;
        check.angles.push_back(*row[0].value);
        check.levels.push_back(*row[1].value + check.toDbi);
    }
    // The levels go in as a single plane, which is why margin[0] is read when printing.
    check.margins = maskMargins(mask, check.diameterWavelengths, check.angles, {check.levels});
    return check;
}

std::string patternMaskCsv(const PatternMaskCheck& check) {
    using support::formatted;
    std::string text = "angle_deg,level_dbi,mask_dbi,margin_db,remark\n";
    for (std::size_t i = 0; i < check.angles.size(); ++i) {
        const double gain = check.margins.mask[i];
        text += formatted("%.4f", check.angles[i]) + "," + formatted("%.2f", check.levels[i]);
        // Where the mask is not finite at an angle, the mask and margin cells stay empty and the
        // remark says why.
        text += std::isfinite(gain) ? "," + formatted("%.3f", gain) + "," +
                                          formatted("%.3f", check.margins.margin[0][i]) + ",\n"
                                    : ",,,the mask says nothing at this angle\n";
    }
    return text;
}

std::string patternMaskVerdict(const PatternMaskCheck& check) {
    using support::formatted;
    const MaskMargins& m = check.margins;
    // When no angle could be checked, there is no smallest margin to report.
    if (!m.checked) return check.mask.name + ": the mask says nothing within the pattern's angles";
    return check.mask.name + (m.met() ? " met" : " NOT met") + ": smallest margin " +
           formatted("%.2f", m.smallest) + " dB at " + formatted("%g", m.angle) +
           " deg in every plane";
}

}  // namespace biflect::tools::plot
