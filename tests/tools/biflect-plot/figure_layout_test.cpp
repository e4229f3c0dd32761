// Every kind of figure biflect-plot draws, from reports biflect wrote (the end-to-end
// cases) and from designs made here: no text overlaps another or leaves the page, as a
// renderer sets them (support::figureTexts).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "biflect-plot/cross_section.h"
#include "biflect-plot/figures.h"
#include "biflect-plot/profile_reader.h"
#include "biflect-plot/report_reader.h"
#include "biflect-plot/table_text.h"
#include "export/profile.h"
#include "support/figure_text.h"
#include "support/format.h"
#include "typical_design.h"

namespace biflect::tools::plot {
namespace {

std::string faultsOf(const std::string& svg) {
    std::string text;
    for (const std::string& fault : support::layoutFaults(support::figureTexts(svg)))
        text += "\n  " + fault;
    return text;
}

// A number as the report prints it, without the blanks of its field.
std::string printed(int width, int decimals, float value) {
    const std::string field = support::F(width, decimals, value);
    return field.substr(field.find_first_not_of(' '));
}

Report reportOf(const std::string& file) {
    std::ifstream in(std::string(BIFLECT_E2E_DIR) + "/" + file);
    std::string refusal;
    std::optional<Report> report = readReport(in, refusal);
    EXPECT_TRUE(report) << file << ": " << refusal;
    return report.value_or(Report{});
}

// Each table of each report drawn as biflect-plot draws it: the position sweeps of both
// tasks, the aperture-to-feed table, loss sweeps over beamwidths and over levels (with the
// rim's scale), the distribution, normalized and absolute patterns, and every table at
// its capacity.
TEST(PlotFigureLayout, EveryTableOfTheReports) {
    const char* reports[] = {
        "typical_design/expected/typical.out",      "position_sweeps/expected/sweeps.out",
        "loss_sweep_modes/expected/modes.out",      "pattern_absolute/expected/pattern.out",
        "pattern_zero_frequency/expected/zero.out", "heavy_run/expected/heavy.out",
    };
    std::vector<TableKind> drawn;
    for (const char* file : reports) {
        const Report report = reportOf(file);
        for (const Table& table : report.tables) {
            std::optional<double> mainDiameter;
            if (auto shape = mainReflectorShape(report.reflectors.at(table.reflector)))
                mainDiameter = shape->diameter;
            const std::string svg =
                drawTableFigure(table, figureTitle(report, table),
                                lengthName(lengthUnit(report, table)), mainDiameter, "t.svg");
            const std::string faults = faultsOf(svg);
            EXPECT_TRUE(faults.empty()) << file << ", table " << table.number << faults;
            drawn.push_back(table.kind);
        }
    }
    for (TableKind kind : {TableKind::PositionSweep, TableKind::FeedTable, TableKind::LossSweep,
                           TableKind::Distribution, TableKind::Pattern}) {
        EXPECT_NE(drawn.end(), std::find(drawn.begin(), drawn.end(), kind));
    }
}

// The patterns held against a mask they meet and one they pass (the shading and its
// legend), normalized and absolute.
TEST(PlotFigureLayout, PatternsWithMasks) {
    const MaskResult itu = readMask("s580");
    const MaskResult flat = parseMaskTable("1.5 10\n10 10\n", "flat.txt");
    ASSERT_TRUE(itu.ok && flat.ok);
    int drawn = 0;
    for (const char* file :
         {"typical_design/expected/typical.out", "pattern_absolute/expected/pattern.out"}) {
        const Report report = reportOf(file);
        for (const Table& table : report.tables) {
            if (table.kind != TableKind::Pattern || table.rows.empty()) continue;
            for (const SidelobeMask* mask : {&itu.mask, &flat.mask}) {
                std::string refusal;
                const std::optional<PatternMaskCheck> check =
                    checkPatternMask(table, *mask, refusal);
                ASSERT_TRUE(check) << refusal;
                const std::string svg = drawTableFigure(table, figureTitle(report, table), "",
                                                        std::nullopt, "t.svg", &*check);
                const std::string faults = faultsOf(svg);
                EXPECT_TRUE(faults.empty()) << file << ", " << mask->name << faults;
                ++drawn;
            }
        }
    }
    EXPECT_EQ(4, drawn);
}

// The profile files of a design as biflect writes them, read back.
Profile profileOf(Surface surface, const TypicalDesign& typical) {
    const ProfileHeader h =
        profileHeader(surface, typical.reflector, typical.design, *typical.table);
    std::ostringstream text;
    text << (surface == Surface::Subreflector ? " Gen. Subr Dia:" : " Gen. Main Dia:")
         << support::F(8, 3, h.diameter) << " THMAX:" << support::F(7, 2, h.thetaMax)
         << " k:" << support::F(6, 3, h.k) << " n:" << support::F(6, 3, h.n)
         << " f:" << support::F(6, 3, h.f) << "\n"
         << support::I(4, h.pointCount) << support::I(4, 1) << support::I(4, h.code) << "\n";
    for (int j = 0; j < h.pointCount; ++j) {
        const biflect::ProfilePoint p = profilePoint(surface, *typical.table, j);
        text << support::E(18, 10, p.radial) << support::E(18, 10, p.axial) << "\n";
    }
    std::istringstream in(text.str());
    ProfileError error;
    std::optional<Profile> profile = readProfile(in, error);
    EXPECT_TRUE(profile) << error.what;
    return profile.value_or(Profile{});
}

// The cross-section of designs whose subreflector lies below, about and beyond the
// focus, narrow or wider than the main reflector, its names in the drawing each once.
// Lengths in the unit of the diameter: the longest axis titles.
TEST(PlotFigureLayout, CrossSections) {
    const struct {
        float diameter, rimAngle, k, subCentre, feedPosition;
    } designs[] = {
        {100, 60, 1, 10, 30},     // the typical design
        {100, 60, 1, -4, 30},     // the subreflector's rim beside the focus
        {100, 60, 1, -2, 5},      // and with the feed near the vertex
        {100, 60, 0.5, -20, 30},  // a wide subreflector beyond the focus, reaching the frame
        {100, 60, 0.5, -16, 50},
        {100, 60, 1.5, 2, 10},  // a subreflector wider than the main reflector
        {100, 60, 1.5, 6, 45},
        {40, 80, 1, 5, 10},  // a deep main reflector
    };
    for (const auto& d : designs) {
        const TypicalDesign typical(5, d.subCentre, d.feedPosition,
                                    makeReflector(d.diameter, d.rimAngle, d.k));
        // biflect writes the profile files of any design whose table is single-valued
        ASSERT_EQ(Verdict::Realizable, typical.verdict) << d.subCentre << " " << d.feedPosition;
        const Profile sub = profileOf(Surface::Subreflector, typical);
        const Profile main = profileOf(Surface::Main, typical);
        const MainReflectorShape shape{d.diameter, d.rimAngle, d.k,
                                       typical.reflector.originToVertex};
        std::vector<int> sides;
        for (int j = 0; j < typical.table->rowCount; ++j)
            sides.push_back(typical.table->subrefRadius[std::size_t(j)] < 0 ? -1 : 1);
        const float feed = feedLocation(typical.reflector, typical.design);
        const CrossSection section = buildCrossSection(sub, main, feed, sides, shape);
        Reflector reflector;
        reflector.values = {{"Reflector diameter", printed(14, 4, d.diameter)},
                            {"Maximum angle from axis", printed(10, 3, d.rimAngle)},
                            {"k shape factor", printed(10, 4, d.k)}};
        FeedLocation location;
        location.text = printed(9, 4, feed);
        location.design = {{"Subref Center to Origin", printed(10, 4, d.subCentre)},
                           {"Feed to Origin", printed(10, 4, d.feedPosition)}};
        const std::string svg =
            drawCrossSectionFigure(section, crossSectionTitle(reflector, location), "", "g.svg");
        const std::string design = "k " + std::to_string(d.k) + ", subreflector centre " +
                                   std::to_string(d.subCentre) + ", feed " +
                                   std::to_string(d.feedPosition);
        const std::string faults = faultsOf(svg);
        EXPECT_TRUE(faults.empty()) << design << faults;
        const support::FigureTexts texts = support::figureTexts(svg);
        for (const char* name : {"Feed", "Prime focus", "Subreflector", "Main reflector"}) {
            EXPECT_EQ(1, std::count_if(texts.boxes.begin(), texts.boxes.end(),
                                       [&](const support::TextBox& b) { return b.text == name; }))
                << design << ": " << name;
        }
    }
}

}  // namespace
}  // namespace biflect::tools::plot
