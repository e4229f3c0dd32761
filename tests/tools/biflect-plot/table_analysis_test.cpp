#include "biflect-plot/table_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace biflect::tools::plot {
namespace {

using Field = std::optional<double>;
constexpr Field gap = std::nullopt;

Table tableOf(TableKind kind, const std::vector<std::vector<Field>>& rows) {
    Table table;
    table.kind = kind;
    for (const auto& fields : rows) {
        std::vector<Cell> row;
        for (Field f : fields) row.push_back(f ? Cell{std::to_string(*f), f} : Cell{});
        table.rows.push_back(row);
    }
    return table;
}

TEST(CurvePieces, GapsSplitTheCurve) {
    Table table = tableOf(TableKind::Distribution,
                          {{1, 2, 3}, {2, gap, 4}, {3, 0, gap}, {gap, 1, 1}, {5, 1, 6}, {6, 1, 7}});
    auto pieces = curvePieces(table, 0, 2);
    ASSERT_EQ(2u, pieces.size());
    ASSERT_EQ(2u, pieces[0].size());
    EXPECT_EQ(1, pieces[0][0].x);
    EXPECT_EQ(4, pieces[0][1].y);
    ASSERT_EQ(2u, pieces[1].size());
    EXPECT_EQ(5, pieces[1][0].x);
    EXPECT_EQ(7, pieces[1][1].y);
    // lone points stay pieces of their own
    auto level = curvePieces(table, 0, 1);
    ASSERT_EQ(3u, level.size());
    EXPECT_EQ(1u, level[0].size());
    EXPECT_EQ(1u, level[1].size());
    EXPECT_EQ(3, level[1][0].x);
    EXPECT_EQ(2u, level[2].size());
}

TEST(RowsOutsideModel, TheFirstOrderDesignsTestsOnThePrintedNumbers) {
    // position, subtended angle (twice the edge angle), edge radius, diameter; main 100
    Table sweep = tableOf(TableKind::PositionSweep,
                          {{20, 120, 20, 34.641},         // edge at 60 degrees, in front: inside
                           {30, 64.408, 26, 27.713},      // the typical design
                           {0, -120, -10, 17.321},        // -10 cos(-60 degrees) < 0: edge behind
                           {6, -221.14, -6.727, 12.597},  // beyond 180 degrees
                           {10, -360, -10, 0},            // the feed inside a closed surface
                           {1, 10, 5, 100},               // as wide as the main reflector
                           {2, gap, -10, 1},              // a number missing: not judged
                           {3, 100, 10}});                // a short row
    const std::vector<bool> expected = {false, false, true, true, true, true, false, false};
    EXPECT_EQ(expected, rowsOutsideModel(sweep, 100));
}

TEST(OutsideRows, CurvesBreakThereAndSpansCoverThem) {
    Table sweep =
        tableOf(TableKind::PositionSweep, {{0, 1}, {2, 2}, {4, 3}, {6, 4}, {8, 5}, {10, 6}});
    const std::vector<bool> outside = {false, false, true, true, false, true};
    auto pieces = curvePieces(sweep, 0, 1, outside);
    ASSERT_EQ(2u, pieces.size());
    EXPECT_EQ(2u, pieces[0].size());
    EXPECT_EQ(1u, pieces[1].size());
    EXPECT_EQ(8, pieces[1][0].x);
    auto marked = markedPoints(sweep, 0, 1, outside);
    ASSERT_EQ(3u, marked.size());
    EXPECT_EQ(4, marked[0][0].x);
    EXPECT_EQ(6, marked[2][0].y);
    // halfway to the rows either side; half a step beyond the last row of the sweep
    auto spans = markedSpans(sweep, 0, outside);
    ASSERT_EQ(2u, spans.size());
    EXPECT_EQ(3, spans[0].low);
    EXPECT_EQ(7, spans[0].high);
    EXPECT_EQ(9, spans[1].low);
    EXPECT_EQ(11, spans[1].high);
    // every row outside: the run's own step beyond both ends
    spans = markedSpans(sweep, 0, std::vector<bool>(6, true));
    ASSERT_EQ(1u, spans.size());
    EXPECT_EQ(-1, spans[0].low);
    EXPECT_EQ(11, spans[0].high);
}

TEST(BestTotalRow, LargestTotalIsTheBest) {
    // the typical design's sweep: 70 degrees has the least total loss, -2.104 dB
    Table typical = tableOf(TableKind::LossSweep, {{40, -2.127, -2.411, -4.538},
                                                   {50, -1.477, -1.389, -2.865},
                                                   {60, -1.312, -0.907, -2.219},
                                                   {70, -1.433, -0.671, -2.104},
                                                   {80, -1.719, -0.548, -2.267}});
    EXPECT_EQ(3u, bestTotalRow(typical));
    Table withGaps = tableOf(TableKind::LossSweep,
                             {{1, 0, 0, gap}, {2, 0, 0, -3}, {3, 0, 0, -1}, {4, 0, 0, -1}});
    EXPECT_EQ(2u, bestTotalRow(withGaps));  // the first of equal totals
    EXPECT_FALSE(bestTotalRow(tableOf(TableKind::LossSweep, {{1, 0, 0, gap}})));
    EXPECT_FALSE(bestTotalRow(tableOf(TableKind::LossSweep, {})));
}

// The feed at the rim of the typical design (subtended angle 64.408, edge 32.204 deg): a
// 60 deg beamwidth at -10 dB gives Q = 10 / (-20 log10 cos 15 deg) = 33.217, so the rim
// sees 20 Q log10 cos(16.102 deg) = -11.544 dB; at -6 dB, -6.926; at -14 dB, -16.162.
TEST(RimTaper, TheFeedLevelAtTheRimOfASweepOverLevels) {
    Table levels = tableOf(TableKind::LossSweep,
                           {{-6, 0, 0, 0}, {gap, 0, 0, 0}, {-10, 0, 0, 0}, {-14, 0, 0, 0}});
    levels.columns = {"Edge Taper", "Spillover", "Taper Loss", "Total"};
    levels.heading = "Beamwidth = 60.00";
    levels.subtendedAngle = 64.408;
    const std::vector<std::optional<double>> rim = rimTaper(levels);
    ASSERT_EQ(4u, rim.size());
    EXPECT_NEAR(-6.926, *rim[0], 0.001);
    EXPECT_FALSE(rim[1]);
    EXPECT_NEAR(-11.544, *rim[2], 0.001);
    EXPECT_NEAR(-16.162, *rim[3], 0.001);
    // none without the design's angle, and none for a sweep over beamwidths
    Table noAngle = levels;
    noAngle.subtendedAngle.reset();
    EXPECT_TRUE(rimTaper(noAngle).empty());
    Table beamwidths = levels;
    beamwidths.columns[0] = "Beamwidth";
    beamwidths.heading = "Beamwidth level dB = -10.00";
    EXPECT_TRUE(rimTaper(beamwidths).empty());
}

TEST(AtSweepEnd, FirstAndLastRowsWithANumber) {
    // a best total on the first or last row with a total may lie outside the sweep
    Table sweep =
        tableOf(TableKind::LossSweep,
                {{1, 0, 0, gap}, {2, 0, 0, -3}, {3, 0, 0, -1}, {4, 0, 0, -2}, {5, 0, 0, gap}});
    EXPECT_FALSE(atSweepEnd(sweep, 0, 3));  // no total on that row
    EXPECT_TRUE(atSweepEnd(sweep, 1, 3));
    EXPECT_FALSE(atSweepEnd(sweep, 2, 3));
    EXPECT_TRUE(atSweepEnd(sweep, 3, 3));
    EXPECT_FALSE(atSweepEnd(sweep, 4, 3));
    // a sweep of one row: its row is both ends
    EXPECT_TRUE(atSweepEnd(tableOf(TableKind::LossSweep, {{1, 0, 0, -1}}), 0, 3));
    EXPECT_FALSE(atSweepEnd(tableOf(TableKind::LossSweep, {}), 0, 3));
    // the typical sweep's best, 70 degrees, is inside; 80 degrees would be at the end
    Table typical = tableOf(TableKind::LossSweep, {{40, -2.127, -2.411, -4.538},
                                                   {50, -1.477, -1.389, -2.865},
                                                   {60, -1.312, -0.907, -2.219},
                                                   {70, -1.433, -0.671, -2.104},
                                                   {80, -1.719, -0.548, -2.267}});
    EXPECT_FALSE(atSweepEnd(typical, *bestTotalRow(typical), 3));
    EXPECT_TRUE(atSweepEnd(typical, 4, 3));
}

struct PatternCase {
    const char* name;
    std::vector<std::vector<Field>> rows;
    Field axisLevel;
    Field beamwidth;
    Field coarseStep;
    std::optional<XY> sidelobe;
};

TEST(PatternFeatures, BeamwidthAndFirstSidelobe) {
    const double h = 10 * std::log10(2.0);  // half the power, 3.0103 dB down
    const PatternCase cases[] = {
        // half power between 0 and 1 degree: h/19.81 of the way in the square of the
        // angle; rows 1 degree apart, more than half of that beamwidth, resolve no sidelobe
        {"typical design at 10 GHz",
         {{0, 0.00},
          {1, -19.81},
          {2, -29.71},
          {3, -45.19},
          {4, -40.09},
          {5, -44.25},
          {6, -57.97},
          {7, -42.44},
          {8, -49.72},
          {9, -44.31},
          {10, -45.48}},
         0.0,
         2 * std::sqrt(h / 19.81),
         1.0,
         std::nullopt},
        {"absolute and symmetric",
         {{2, 20.94}, {1, 31.65}, {0, 47.38}, {-1, 31.65}, {-2, 20.94}},
         47.38,
         2 * std::sqrt(h / 15.73),
         1.0,
         std::nullopt},
        // t = (h - 1) / (4 - 1) of the way from 0.01 to 0.04 in the square: 0.01 h
        {"fine rows with a sidelobe",
         {{0, 0}, {0.1, -1}, {0.2, -4}, {0.3, -20}, {0.4, -15}, {0.5, -18}},
         0.0,
         2 * std::sqrt(0.01 * h),
         std::nullopt,
         XY{0.4, -15}},
        {"a row without a number is skipped",
         {{0, 0}, {0.1, -1}, {0.2, -4}, {0.3, -20}, {0.4, gap}, {0.5, -15}, {0.6, -18}},
         0.0,
         2 * std::sqrt(0.01 * h),
         std::nullopt,
         XY{0.5, -15}},
        {"still rising at the end of the table",
         {{0, 0}, {0.1, -1}, {0.2, -4}, {0.3, -20}, {0.4, -15}},
         0.0,
         2 * std::sqrt(0.01 * h),
         std::nullopt,
         std::nullopt},
        // t = (h - 2) / (4 - 2) of the way from 0.25 to 1 in the square
        {"falling to the end of the table",
         {{0, 0}, {0.5, -2}, {1, -4}},
         0.0,
         2 * std::sqrt(0.25 + 0.75 * (h - 2) / 2),
         std::nullopt,
         std::nullopt},
        {"never 3 dB down",
         {{0, 0}, {0.1, -1}, {0.2, -2.5}},
         0.0,
         std::nullopt,
         std::nullopt,
         std::nullopt},
        {"3.005 dB down, short of half the power",
         {{0, 0}, {0.1, -1}, {0.2, -3.005}},
         0.0,
         std::nullopt,
         std::nullopt,
         std::nullopt},
        {"no row on the axis",
         {{1, -19.81}, {2, -29.71}},
         std::nullopt,
         std::nullopt,
         std::nullopt,
         std::nullopt},
        {"every level minus infinity",
         {{0, gap}, {1, gap}},
         std::nullopt,
         std::nullopt,
         std::nullopt,
         std::nullopt},
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.name);
        PatternFeatures f = patternFeatures(tableOf(TableKind::Pattern, c.rows));
        EXPECT_EQ(c.axisLevel, f.axisLevel);
        ASSERT_EQ(c.beamwidth.has_value(), f.halfPowerBeamwidth.has_value());
        if (c.beamwidth) {
            EXPECT_NEAR(*c.beamwidth, *f.halfPowerBeamwidth, 1e-12);
        }
        EXPECT_EQ(c.coarseStep, f.coarseStep);
        ASSERT_EQ(c.sidelobe.has_value(), f.firstSidelobe.has_value());
        if (c.sidelobe) {
            EXPECT_EQ(c.sidelobe->x, f.firstSidelobe->x);
            EXPECT_EQ(c.sidelobe->y, f.firstSidelobe->y);
        }
    }
}

// The last pattern of a report of the end-to-end cases.
Table lastPattern(const std::string& file) {
    std::ifstream in(std::string(BIFLECT_E2E_DIR) + "/" + file);
    std::string refusal;
    const std::optional<Report> report = readReport(in, refusal);
    EXPECT_TRUE(report) << refusal;
    Table typical;
    if (report)
        for (const Table& table : report->tables)
            if (table.kind == TableKind::Pattern) typical = table;
    return typical;
}

// The typical design's normalized pattern (100 in. at 10 GHz, 45.94 dBi) against ITU-R
// S.465 and against a flat table it rises above, each margin computed here from the mask's formula.
TEST(PatternMask, TheTypicalPatternAgainstMasks) {
    const Table typical = lastPattern("typical_design/expected/typical.out");
    ASSERT_EQ(11u, typical.rows.size());
    const double directivity = 45.94;
    const double diameterWavelengths = 100 * 0.0254 / (299792458.0 / 10e9);
    const double firstAngle = std::max(1.0, 100 / diameterWavelengths);
    const auto s465 = [&](double angle) {
        return angle < firstAngle ? NAN : angle <= 48 ? 32 - 25 * std::log10(angle) : -10.0;
    };
    const auto flat = [](double angle) { return angle >= 1.5 && angle <= 10 ? 10.0 : NAN; };
    const MaskResult table = parseMaskTable("1.5 10\n10 10\n", "flat.txt");
    ASSERT_TRUE(table.ok) << table.error;
    SidelobeMask itu;
    itu.name = "ITU-R S.465";
    for (int which = 0; which < 2; ++which) {
        const SidelobeMask& mask = which == 0 ? itu : table.mask;
        std::string refusal;
        const std::optional<PatternMaskCheck> check = checkPatternMask(typical, mask, refusal);
        ASSERT_TRUE(check) << refusal;
        EXPECT_NEAR(diameterWavelengths, check->diameterWavelengths, 1e-9);
        double smallest = INFINITY, at = 0;
        for (std::size_t i = 0; i < typical.rows.size(); ++i) {
            const double angle = *typical.rows[i][0].value;
            const double gain = which == 0 ? s465(angle) : flat(angle);
            ASSERT_EQ(std::isnan(gain), std::isnan(check->margins.mask[i])) << angle;
            if (std::isnan(gain)) continue;
            const double margin = gain - (*typical.rows[i][1].value + directivity);
            EXPECT_NEAR(margin, check->margins.margin[0][i], 1e-9) << angle;
            if (margin < smallest) smallest = margin, at = angle;
        }
        EXPECT_NEAR(smallest, check->margins.smallest, 1e-9) << mask.name;
        EXPECT_EQ(at, check->margins.angle) << mask.name;
        EXPECT_EQ(smallest >= 0, check->margins.met()) << mask.name;
        const std::string verdict = patternMaskVerdict(*check);
        EXPECT_NE(std::string::npos, verdict.find(smallest >= 0 ? " met" : " NOT met")) << verdict;
    }
}

// A mask that cannot be placed is refused with the reason: no frequency, no directivity for
// a normalized pattern.
TEST(PatternMask, RefusedWithoutWhatPlacesIt) {
    SidelobeMask itu;
    itu.name = "ITU-R S.465";
    std::string refusal;
    EXPECT_FALSE(
        checkPatternMask(lastPattern("pattern_zero_frequency/expected/zero.out"), itu, refusal));
    EXPECT_NE(std::string::npos, refusal.find("no frequency")) << refusal;
    Table typical = lastPattern("typical_design/expected/typical.out");
    for (LabelledValue& value : typical.values)
        if (value.first == "Directivity") value.second = "*********";
    refusal.clear();
    EXPECT_FALSE(checkPatternMask(typical, itu, refusal));
    EXPECT_NE(std::string::npos, refusal.find("no directivity")) << refusal;
}

}  // namespace
}  // namespace biflect::tools::plot
