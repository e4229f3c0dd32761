/*
 * Tests the reader of biflect's text reports. The reader splits a report into reflector blocks,
 * designs and numbered tables. Each table has a kind, a heading, columns and rows of cells, where
 * a cell holds its printed text and a value when that text is a finite number. Each table also
 * carries the labelled values printed around it, and the report keeps feed locations tied to their
 * feed tables. Most cases put the fragments below after the shared first reflector block, header,
 * and read them through readText. Others use the size limits of readReport or the reports written
 * by the end-to-end runs.
 */
#include "biflect-plot/report_reader.h"

#include <gtest/gtest.h>

#include "report_text.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace biflect::tools::plot {
namespace {

// Fragments of reports, each line as the program prints it.
const std::string secondHeader =
    "\n"
    " Generalized Reflector using k factor: \n"
    " 0 spherical, 1 parabolic, 2 plane \n"
    " Reflector diameter:       100.0000\n"
    " Maximum angle from axis:    90.000\n"
    " k shape factor:             1.0000\n"
    " Origin to Vertex:          25.0000\n";

// One design: its position values, the subtended angle that later loss sweeps take up, a ray trace
// that is not a table, a three-row feed table and the feed location that closes it.
const std::string design =
    " Subref Center to Origin:   10.0000\n"
    " Feed to Origin:            30.0000\n"
    "\n"
    " Subreflector diameter:     27.7128\n"
    " Feed subtended angle:       64.408\n"
    "\n"
    " Ray trace from aperture to feed\n"
    "  Angle   Distance\n"
    "  20.00    96.6025\n"
    "  30.00    96.6025\n"
    " Inner feed angle due to blockage:      9.15\n"
    "\n"
    " Aperture to Feed angle Table\n"
    "\n"
    "  Aperture   Feed     Feed    Subref  Subref    Main\n"
    "   Radius    Angle    Deriv   radius  Z-axis    Angle\n"
    "    0.000    0.000    0.662   0.0000  33.301    0.000\n"
    "   23.205   15.261    0.650   5.5585  33.674   30.000\n"
    "   50.000   32.204    0.616  13.8564  35.301   60.000\n"
    " Location of Feed in TIRA analysis:   13.3013\n";

// The heading's runs of blanks are collapsed when read, so it is kept as "Beamwidth level dB =
// -10.00".
const std::string lossSweep =
    "\n"
    " Beamwidth level dB =   -10.00\n"
    " Beamwidth  Spillover  Taper Loss   Total\n"
    "   40.00     -2.127      -2.411    -4.538\n"
    "   70.00     -1.433      -0.671    -2.104\n";

// The beamwidth line before the heading and the loss lines after the rows all become values of the
// distribution table.
const std::string distribution =
    " Feed Beamwidth:    60.00 Level (dB):   -10.00\n"
    "\n"
    " Normalized Aperture Distribution\n"
    "   Radius  Voltage     dB\n"
    "  13.8564   1.0000    0.00\n"
    "  14.0371   0.9971   -0.03\n"
    "  50.0000   0.2746  -11.23\n"
    " Spillover Loss dB =   -1.312\n"
    " Amplitude Taper   =   -0.907\n";

// The column line is the only heading, so the table's heading is "". Of the directivity only
// "45.94 dB" is kept, and "in." names the length unit.
const std::string pattern =
    "\n"
    " Main diameter:         100.000 in.\n"
    " Frequency (GHz):       10.0000\n"
    " Directivity:             45.94 dB without diffraction loss\n"
    "\n"
    " Pattern Angle  Amplitude dB\n"
    "      0.0000         0.00\n"
    "      1.0000       -19.81\n"
    "      2.0000       -29.71\n";

// The line above the columns becomes the heading and marks the table as absolute. The rows are not
// in angle order, and the unit "cm " loses its trailing blank.
const std::string absolutePattern =
    "\n"
    " Main diameter:         100.000 cm \n"
    " Frequency (GHz):       30.0000\n"
    " Directivity:             47.38 dB without diffraction loss\n"
    "\n"
    " Without Diffraction Loss from Finite Subreflector\n"
    "\n"
    " Pattern Angle  Amplitude dB\n"
    "      1.0000        31.65\n"
    "      0.0000        47.38\n";

// The column titles take two lines and are joined column by column, for example "Feed Position". A
// blank line separates them from the rows.
const std::string feedSweep =
    "\n"
    " Center of Subreflector relative Origin:    10.000\n"
    "\n"
    "    Feed    Feed Subt.  Edge   Subrefl.\n"
    "  Position    Angle    Radius  Diameter\n"
    "\n"
    "  20.0000    120.000  20.0000   34.6410\n"
    "  30.0000     64.408  26.0000   27.7128\n"
    "  40.0000     43.574  35.0000   25.9808\n";

const std::string subreflectorSweep =
    "\n"
    " Feed position relative Origin:    20.000\n"
    "\n"
    "    Subr    Feed Subt.  Edge   Subrefl.\n"
    "  Position    Angle    Radius  Diameter\n"
    "\n"
    " -10.0000    -43.574  28.0000   20.7846\n"
    "   0.0000      0.000  20.0000    0.0000\n";

// A sweep heading and its columns with no rows still make a table, one of 0 rows.
const std::string emptySubreflectorSweep =
    "\n"
    " Feed position relative Origin:    30.000\n"
    "\n"
    "    Subr    Feed Subt.  Edge   Subrefl.\n"
    "  Position    Angle    Radius  Diameter\n"
    "\n";

// Ends with a second heading that has no rows, as in an edge-taper sweep followed by a beamwidth
// sweep.
const std::string edgeTaperSweep =
    "\n"
    " Beamwidth =    60.00\n"
    " Edge Taper Spillover  Taper Loss   Total\n"
    "   -6.00     -1.626      -0.575    -2.201\n"
    "  -10.00     -1.312      -0.907    -2.219\n"
    "  -14.00     -1.449      -1.336    -2.785\n"
    "\n"
    " Beamwidth level dB =   -10.00\n"
    " Beamwidth  Spillover  Taper Loss   Total\n";

// Fields that did not fit, and values that are not finite.
const std::string oddFields =
    "\n"
    " Center of Subreflector relative Origin:    10.000\n"
    "\n"
    "    Feed    Feed Subt.  Edge   Subrefl.\n"
    "  Position    Angle    Radius  Diameter\n"
    "\n"
    "*********    -43.574      NaN   20.7846\n"
    "   0.0000       -Inf      Inf**********\n"
    "   5.0000-100000.000 -10.0000 1000.0000\n";

// Puts a CR before each LF, the Windows line end.
std::string withCrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Line ends of old Macintosh files: a CR alone.
std::string withCr(const std::string& text) {
    // Turns each LF into a CR in place, so the length is unchanged.
    std::string out = text;
    for (char& c : out) {
        if (c == '\n') c = '\r';
    }
    return out;
}

// Reads from a string, with no size limit to supply.
std::optional<Report> read(const std::string& text) {
    return readText(text);
}

// The expected kind, row count, heading and reflector index of one table.
struct TableShape {
    TableKind kind;
    std::size_t rows;
    std::string heading;
    std::size_t reflector;
};

struct ReaderCase {
    const char* name;
    std::string report;
    std::vector<TableShape> tables;
};

using K = TableKind;

TEST(ReadReport, TablesOfEachReport) {
    // The last row stops partway through its second field with no line end after it. That row is
    // dropped, so the table has 2 rows.
    const std::string cutOffDistribution =
        distribution.substr(0, distribution.find("  50.0000")) + "  50.0000   0.27";
    // A table heading at the very end with no column lines after it makes no table.
    const std::string cutOffHeading = lossSweep + "\n Normalized Aperture Distribution\n";
    // In the second case the design after secondHeader belongs to reflector 1. In "a line that is
    // not a row" the stray line ends the sweep after 1 row. Everything after it is skipped up to
    // the next heading, including a line shaped like a row.
    const ReaderCase cases[] = {
        {"typical design: feed table, loss sweep, distribution, pattern",
         header + design + lossSweep + distribution + pattern,
         {{K::FeedTable, 3, "Aperture to Feed angle Table", 0},
          {K::LossSweep, 2, "Beamwidth level dB = -10.00", 0},
          {K::Distribution, 3, "Normalized Aperture Distribution", 0},
          {K::Pattern, 3, "", 0}}},
        {"several designs under two reflectors",
         header + design + distribution + design + pattern + secondHeader + design,
         {{K::FeedTable, 3, "Aperture to Feed angle Table", 0},
          {K::Distribution, 3, "Normalized Aperture Distribution", 0},
          {K::FeedTable, 3, "Aperture to Feed angle Table", 0},
          {K::Pattern, 3, "", 0},
          {K::FeedTable, 3, "Aperture to Feed angle Table", 1}}},
        {"task 1 and task 2 sweeps, one without rows",
         header + feedSweep + subreflectorSweep + emptySubreflectorSweep + feedSweep,
         {{K::PositionSweep, 3, "Center of Subreflector relative Origin: 10.000", 0},
          {K::PositionSweep, 2, "Feed position relative Origin: 20.000", 0},
          {K::PositionSweep, 0, "Feed position relative Origin: 30.000", 0},
          {K::PositionSweep, 3, "Center of Subreflector relative Origin: 10.000", 0}}},
        {"normalized and absolute patterns",
         header + design + distribution + pattern + absolutePattern,
         {{K::FeedTable, 3, "Aperture to Feed angle Table", 0},
          {K::Distribution, 3, "Normalized Aperture Distribution", 0},
          {K::Pattern, 3, "", 0},
          {K::Pattern, 2, "Without Diffraction Loss from Finite Subreflector", 0}}},
        {"edge-taper sweep, then a heading without rows at the end",
         header + edgeTaperSweep,
         {{K::LossSweep, 3, "Beamwidth = 60.00", 0},
          {K::LossSweep, 0, "Beamwidth level dB = -10.00", 0}}},
        {"cut off in the middle of a row",
         header + design + cutOffDistribution,
         {{K::FeedTable, 3, "Aperture to Feed angle Table", 0},
          {K::Distribution, 2, "Normalized Aperture Distribution", 0}}},
        {"cut off inside a heading",
         header + cutOffHeading,
         {{K::LossSweep, 2, "Beamwidth level dB = -10.00", 0}}},
        {"asterisk, NaN and Inf fields",
         header + oddFields,
         {{K::PositionSweep, 3, "Center of Subreflector relative Origin: 10.000", 0}}},
        {"a line that is not a row ends the table; what follows is skipped",
         header + feedSweep.substr(0, feedSweep.find("  30.0000")) + " something else\n" +
             "  30.0000     64.408  26.0000   27.7128\n" + "hello\n" +
             " Design un-realizable due to double value subreflector\n" + lossSweep,
         {{K::PositionSweep, 1, "Center of Subreflector relative Origin: 10.000", 0},
          {K::LossSweep, 2, "Beamwidth level dB = -10.00", 0}}},
        {"Windows line ends",
         withCrLf(header + design + lossSweep),
         {{K::FeedTable, 3, "Aperture to Feed angle Table", 0},
          {K::LossSweep, 2, "Beamwidth level dB = -10.00", 0}}},
        {"CR line ends",
         withCr(header + design + lossSweep + feedSweep),
         {{K::FeedTable, 3, "Aperture to Feed angle Table", 0},
          {K::LossSweep, 2, "Beamwidth level dB = -10.00", 0},
          {K::PositionSweep, 3, "Center of Subreflector relative Origin: 10.000", 0}}},
        {"header blocks only", header + secondHeader, {}},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<Report> report = read(c.report);
        ASSERT_TRUE(report);
        ASSERT_EQ(c.tables.size(), report->tables.size());
        for (std::size_t t = 0; t < c.tables.size(); ++t) {
            const Table& table = report->tables[t];
            // Tables are numbered from 1 in the order they appear, across all reflectors.
            EXPECT_EQ(static_cast<int>(t) + 1, table.number);
            EXPECT_EQ(c.tables[t].kind, table.kind);
            EXPECT_EQ(c.tables[t].rows, table.rows.size());
            EXPECT_EQ(c.tables[t].heading, table.heading);
            EXPECT_EQ(c.tables[t].reflector, table.reflector);
            // Every row has exactly one cell per column, including rows with odd fields.
            for (const std::vector<Cell>& row : table.rows)
                EXPECT_EQ(table.columns.size(), row.size());
        }
    }
}

// Refused cases: an empty text, blank lines only, a profile file, a reflector heading after a line
// of other text, and a table with no reflector block before it.
TEST(ReadReport, WhatIsNotAReport) {
    const char* const cases[] = {
        "",
        "\n\n",
        " Gen. Subr Dia: 100.000 THMAX:  60.00 k: 1.000 n: 0.231 f: 0.693\n   7   1   1\n",
        "notes\n Generalized Reflector using k factor: \n Reflector diameter:       100.0000\n",
        " Pattern Angle  Amplitude dB\n      0.0000         0.00\n",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        // A refusal is an empty optional.
        EXPECT_FALSE(read(text));
    }
}

// biflect writes at most 2048 pattern rows, 401 loss-sweep rows, ... in a table; a report
// with more is not one of its reports, and is refused before it is drawn.
TEST(ReadReport, MoreThanBiflectWritesIsRefused) {
    // A pattern table of the given number of identical rows.
    auto patternOf = [](int rows) {
        std::string text = " Pattern Angle  Amplitude dB\n";
        for (int i = 0; i < rows; ++i) text += "      0.0000         0.00\n";
        return text;
    };
    std::string refusal;
    // 2048 rows is the most biflect writes, so a table of exactly 2048 is accepted.
    std::istringstream full(header + patternOf(2048));
    std::optional<Report> report = readReport(full, refusal);
    ASSERT_TRUE(report) << refusal;
    EXPECT_EQ(2048u, report->tables.at(0).rows.size());

    std::istringstream over(header + patternOf(2049));
    EXPECT_FALSE(readReport(over, refusal));
    // The message names the row count, the table number and the limit.
    EXPECT_EQ("has a table of 2049 rows (table 1), more than the 2048 biflect writes", refusal);

    std::string many = header;
    // The loop runs from 0 to maxTables inclusive, making maxTables + 1 tables, which is 201 by
    // the message.
    for (std::size_t t = 0; t <= maxTables; ++t) many += patternOf(1);
    std::istringstream tooMany(many);
    EXPECT_FALSE(readReport(tooMany, refusal));
    EXPECT_EQ("has 201 tables; biflect-plot draws at most 200", refusal);

    // a text too large is refused while it is read, without holding it whole
    std::istringstream large(header + std::string(4096, '\n'));
    EXPECT_FALSE(readReport(large, refusal, 4096));
    EXPECT_EQ("is larger than 4096 bytes, more than biflect-plot reads", refusal);
    // The default limit is 64 MiB, which is 67108864 bytes.
    EXPECT_EQ(std::size_t(64) << 20, maxReportBytes);

    std::istringstream notAReport("notes\n");
    EXPECT_FALSE(readReport(notAReport, refusal));
    // A text that is simply not a report leaves refusal empty, even after an earlier refusal. That
    // is how a size or count refusal is told apart from it.
    EXPECT_EQ("", refusal);
}

TEST(ReadReport, FieldsAsPrinted) {
    std::optional<Report> report = read(header + oddFields);
    ASSERT_TRUE(report);
    // Columns and cells are located by their positions under the column titles, not by splitting
    // on blanks.
    const Table& sweep = report->tables.at(0);
    EXPECT_EQ((std::vector<std::string>{"Feed Position", "Feed Subt. Angle", "Edge Radius",
                                        "Subrefl. Diameter"}),
              sweep.columns);
    // row 1: asterisks and NaN are empty cells without a value
    EXPECT_EQ("", sweep.rows[0][0].text);
    // An asterisk field keeps neither text nor value.
    EXPECT_FALSE(sweep.rows[0][0].value);
    EXPECT_EQ("-43.574", sweep.rows[0][1].text);
    EXPECT_DOUBLE_EQ(-43.574, *sweep.rows[0][1].value);
    // NaN is cleared like the asterisks, with no text and no value.
    EXPECT_FALSE(sweep.rows[0][2].value);
    EXPECT_EQ("", sweep.rows[0][2].text);
    // row 2: -Inf, Inf and an asterisk field that touches its neighbour
    EXPECT_FALSE(sweep.rows[1][1].value);
    EXPECT_FALSE(sweep.rows[1][2].value);
    // The asterisks run straight on from "Inf", yet the Diameter cell is still found and has no
    // value.
    EXPECT_FALSE(sweep.rows[1][3].value);
    EXPECT_EQ("0.0000", sweep.rows[1][0].text);
    // row 3: a field that fills its width is still read by its columns
    EXPECT_EQ("-100000.000", sweep.rows[2][1].text);
    EXPECT_DOUBLE_EQ(-100000.0, *sweep.rows[2][1].value);
    EXPECT_EQ("1000.0000", sweep.rows[2][3].text);
}

// Five tables come out: feed table, loss sweep, distribution, pattern and absolute pattern.
TEST(ReadReport, ValuesPrintedWithTheTables) {
    std::optional<Report> report =
        read(header + design + lossSweep + distribution + pattern + absolutePattern);
    ASSERT_TRUE(report);
    const std::vector<Table>& tables = report->tables;
    ASSERT_EQ(5u, tables.size());
    // A feed table's values are the position values of its design.
    EXPECT_EQ((std::vector<LabelledValue>{{"Subref Center to Origin", "10.0000"},
                                          {"Feed to Origin", "30.0000"}}),
              tables[0].values);
    EXPECT_EQ((std::vector<LabelledValue>{{"Feed Beamwidth", "60.00"},
                                          {"Level (dB)", "-10.00"},
                                          {"Spillover Loss dB", "-1.312"},
                                          {"Amplitude Taper", "-0.907"}}),
              tables[2].values);
    EXPECT_EQ((std::vector<LabelledValue>{{"Main diameter", "100.000 in."},
                                          {"Frequency (GHz)", "10.0000"},
                                          {"Directivity", "45.94 dB"}}),
              tables[3].values);
    // the loss sweep knows its design's subtended angle, the rim of its feed
    EXPECT_EQ(std::optional<double>(64.408), tables[1].subtendedAngle);
    // Only tables after a design's subtended angle carry it; the feed table itself does not.
    EXPECT_FALSE(tables[0].subtendedAngle);
    EXPECT_FALSE(tables[3].absolute);
    EXPECT_TRUE(tables[4].absolute);
    // The absolute pattern's diameter is "100.000 cm" with the trailing blank dropped.
    EXPECT_EQ("Main diameter", tables[4].values.at(0).first);
    EXPECT_EQ("100.000 cm", tables[4].values.at(0).second);

    ASSERT_EQ(1u, report->reflectors.size());
    EXPECT_EQ((std::vector<LabelledValue>{{"Reflector diameter", "100.0000"},
                                          {"Maximum angle from axis", "60.000"},
                                          {"k shape factor", "1.0000"},
                                          {"Origin to Vertex", "43.3013"}}),
              report->reflectors[0].values);
    // two units named for one reflector: lengths are labelled with neither
    EXPECT_EQ((std::vector<std::string>{"in.", "cm"}), report->reflectors[0].units);
    // "in." and "cm" are both named for one reflector, so lengthUnit gives "".
    EXPECT_EQ("", lengthUnit(*report, tables[0]));
}

TEST(ReadReport, LengthUnitOfEachReflector) {
    // secondHeader has no pattern after it, so its reflector names no unit.
    std::optional<Report> report = read(header + design + distribution + pattern + secondHeader);
    ASSERT_TRUE(report);
    ASSERT_EQ(2u, report->reflectors.size());
    // The first reflector names only "in." here, so its tables are labelled with it.
    EXPECT_EQ("in.", lengthUnit(*report, report->tables.at(0)));
    EXPECT_EQ("", lengthUnit(report->reflectors[1]));
}

TEST(ReadReport, FeedLocationBelongsToItsDesign) {
    // A second design with its own feed table and its own feed location.
    const std::string secondDesign =
        " Subref Center to Origin:  -20.0000\n"
        " Feed to Origin:            30.0000\n"
        "\n"
        " Aperture to Feed angle Table\n"
        "\n"
        "  Aperture   Feed     Feed    Subref  Subref    Main\n"
        "   Radius    Angle    Deriv   radius  Z-axis    Angle\n"
        "    0.000    0.000   -0.529   0.0000  63.301    0.000\n"
        "   50.000  -26.008   -0.505 -20.3771  55.066   60.000\n"
        " Location of Feed in TIRA analysis:   13.3013\n";
    std::optional<Report> report = read(header + design + lossSweep + secondDesign);
    ASSERT_TRUE(report);
    ASSERT_EQ(2u, report->feedLocations.size());
    const FeedLocation& last = report->feedLocations.back();
    EXPECT_EQ("13.3013", last.text);
    EXPECT_DOUBLE_EQ(13.3013, *last.value);
    // feedTable is the number of the table, and here it is 3: feed table 1, loss sweep 2, then
    // this one.
    EXPECT_EQ(3, last.feedTable);
    EXPECT_EQ((std::vector<LabelledValue>{{"Subref Center to Origin", "-20.0000"},
                                          {"Feed to Origin", "30.0000"}}),
              last.design);
    EXPECT_EQ(1, report->feedLocations.front().feedTable);
}

// The reports of the end-to-end cases, with their tables counted in the report text.
TEST(ReadReport, ReportsOfTheEndToEndCases) {
    struct FileCase {
        const char* file;
        std::vector<std::pair<TableKind, std::size_t>> tables;
    };
    const FileCase cases[] = {
        {"typical_design/expected/typical.out",
         {{K::FeedTable, 7}, {K::LossSweep, 5}, {K::Distribution, 201}, {K::Pattern, 11}}},
        {"position_sweeps/expected/sweeps.out",
         {{K::PositionSweep, 3},
          {K::PositionSweep, 3},
          {K::PositionSweep, 0},
          {K::PositionSweep, 6}}},
        // the rows of a sweep in an unknown mode print under the previous heading
        {"loss_sweep_modes/expected/modes.out",
         {{K::FeedTable, 7}, {K::LossSweep, 6}, {K::LossSweep, 0}, {K::LossSweep, 0}}},
        {"pattern_absolute/expected/pattern.out",
         {{K::FeedTable, 7}, {K::Distribution, 201}, {K::Pattern, 5}, {K::Pattern, 0}}},
        {"pattern_zero_frequency/expected/zero.out",
         {{K::FeedTable, 7}, {K::Distribution, 201}, {K::Pattern, 3}}},
        {"heavy_run/expected/heavy.out",
         {{K::FeedTable, 3610}, {K::LossSweep, 401}, {K::Distribution, 201}, {K::Pattern, 2048}}},
        {"unrealizable_design/expected/unreal.out", {{K::FeedTable, 7}}},
        {"rim_beyond_widest_point/expected/sphere.out", {}},
        {"menu_and_new_reflector/expected/report.out", {}},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.file);
        std::ifstream in(std::string(BIFLECT_E2E_DIR) + "/" + c.file);
        ASSERT_TRUE(in);
        // This uses the default size limit and a refusal the test does not keep.
        std::optional<Report> report = readReport(in);
        ASSERT_TRUE(report);
        ASSERT_EQ(c.tables.size(), report->tables.size());
        for (std::size_t t = 0; t < c.tables.size(); ++t) {
            EXPECT_EQ(c.tables[t].first, report->tables[t].kind);
            EXPECT_EQ(c.tables[t].second, report->tables[t].rows.size());
        }
    }
}

}  // namespace
}  // namespace biflect::tools::plot
