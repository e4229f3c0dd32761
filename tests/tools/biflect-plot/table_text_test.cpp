/*
 * Tests that turn the reader's tables into file names, CSV text, figure titles, captions and an
 * HTML index page. Each report is built by putting a section of text after the shared header,
 * reading it through readText, and then checking tableCsv or figureTitle on its tables. The
 * results are compared as exact strings. So a change to a column's name, to its unit, to how a
 * field or value is printed, or to escaping shows up here as a whole-line mismatch.
 */
#include "biflect-plot/table_text.h"

#include <gtest/gtest.h>

#include "report_text.h"

#include <sstream>
#include <string>

namespace biflect::tools::plot {
namespace {

// value() throws std::bad_optional_access when the reader refuses the text, so a report the reader
// rejects fails the test at once.
Report reportOf(const std::string& text) {
    return readText(text).value();
}

// The stem is the number, padded to at least two digits, then a hyphen and the name; 123 keeps all
// three digits, and a plain name such as "geometry" works where no TableKind applies.
TEST(TableText, FileNames) {
    EXPECT_EQ("01-feed-table", fileStem(1, kindName(TableKind::FeedTable)));
    EXPECT_EQ("12-position-sweep", fileStem(12, kindName(TableKind::PositionSweep)));
    EXPECT_EQ("03-loss-sweep", fileStem(3, kindName(TableKind::LossSweep)));
    EXPECT_EQ("04-distribution", fileStem(4, kindName(TableKind::Distribution)));
    EXPECT_EQ("05-pattern", fileStem(5, kindName(TableKind::Pattern)));
    EXPECT_EQ("123-geometry", fileStem(123, "geometry"));
}

// Fields that have a number keep their printed digits, so "10.000" stays "10.000"; -Inf, NaN and
// the run of asterisks give no number and become empty fields. Each header name ends with the unit
// passed in, "in" here.
TEST(TableText, CsvKeepsTheFieldsAsPrinted) {
    Report report = reportOf(header +
                             "\n"
                             " Feed position relative Origin:    20.000\n"
                             "\n"
                             "    Subr    Feed Subt.  Edge   Subrefl.\n"
                             "  Position    Angle    Radius  Diameter\n"
                             "\n"
                             " -10.0000    -43.574  28.0000   20.7846\n"
                             "   0.0000       -Inf      NaN**********\n"
                             "   10.000    120.000  20.0000   34.6410\n");
    EXPECT_EQ(
        "sub_centre_in,subtended_angle_deg,edge_radius_in,sub_diameter_in\n"
        "-10.0000,-43.574,28.0000,20.7846\n"
        "0.0000,,,\n"
        "10.000,120.000,20.0000,34.6410\n",
        tableCsv(report.tables.at(0), "in"));
}

// A heading with column names but no rows still gives the header line; the Edge Taper column
// becomes level_db, and none of these columns takes a length unit.
TEST(TableText, CsvOfAHeadingWithoutRows) {
    Report report =
        reportOf(header + "\n Beamwidth =    60.00\n Edge Taper Spillover  Taper Loss   Total\n");
    EXPECT_EQ("level_db,spillover_db,taper_db,total_db\n", tableCsv(report.tables.at(0), ""));
}

// Every header is a name as the other programs' CSV files give it, its unit last; a
// length without a unit when the report names none.
TEST(TableText, EveryHeaderCarriesItsUnit) {
    // The same table is reused for every case with only columns and absolute changed; it has no
    // rows, so each CSV is the header line alone.
    Table table;
    const struct {
        std::vector<std::string> columns;
        bool absolute;
        const char* unit;
        const char* header;
    } cases[] = {
        {{"Feed Position", "Feed Subt. Angle", "Edge Radius", "Subrefl. Diameter"},
         false,
         "m",
         "feed_position_m,subtended_angle_deg,edge_radius_m,sub_diameter_m"},
        {{"Aperture Radius", "Feed Angle", "Feed Deriv", "Subref radius", "Subref Z-axis",
          "Main Angle"},
         false,
         "ft",
         "aperture_radius_ft,feed_angle_deg,feed_deriv_deg_per_ft,sub_radius_ft,sub_z_ft,"
         "main_angle_deg"},
        {{"Beamwidth", "Spillover", "Taper Loss", "Total"},
         false,
         "cm",
         "beamwidth_deg,spillover_db,taper_db,total_db"},
        {{"Radius", "Voltage", "dB", "Feed Deriv"},
         false,
         "",
         "radius,voltage,voltage_db,feed_deriv_deg_per_unit"},
        {{"Pattern Angle", "Amplitude dB"}, false, "in", "angle_deg,amplitude_db"},
        {{"Pattern Angle", "Amplitude dB"}, true, "in", "angle_deg,amplitude_dbi"},
    };
    // Length columns take the unit as a suffix, so Edge Radius becomes edge_radius_m. Feed Deriv
    // becomes deg_per_ft or deg_per_unit when the unit is empty. Amplitude dB becomes
    // amplitude_dbi only for an absolute table.
    for (const auto& c : cases) {
        table.columns = c.columns;
        table.absolute = c.absolute;
        EXPECT_EQ(std::string(c.header) + "\n", tableCsv(table, c.unit));
    }
    // The report's unit spellings map with or without their trailing dot; an unknown one such as
    // "yd", or an empty one, gives "", and headers then carry no length unit.
    EXPECT_EQ("in", lengthName("in."));
    EXPECT_EQ("ft", lengthName("ft."));
    EXPECT_EQ("cm", lengthName("cm"));
    EXPECT_EQ("m", lengthName("m."));
    EXPECT_EQ("", lengthName("yd"));
    EXPECT_EQ("", lengthName(""));
}

// -0.0000 and -0.000 lose their sign in the fields and in the title's value, while -0.0001 keeps
// it because it is not zero.
TEST(TableText, NoFieldOrTitleKeepsTheSignOfAZero) {
    Report report = reportOf(header +
                             "\n"
                             " Feed position relative Origin:    -0.000\n"
                             "\n"
                             "    Subr    Feed Subt.  Edge   Subrefl.\n"
                             "  Position    Angle    Radius  Diameter\n"
                             "\n"
                             "  -0.0000     -0.000  20.0000   -0.0001\n");
    const std::string csv = tableCsv(report.tables.at(0), "in");
    // Drops the header line by taking only what follows the first newline.
    EXPECT_EQ("0.0000,0.000,20.0000,-0.0001\n", csv.substr(csv.find('\n') + 1));
    EXPECT_EQ("Position sweep: Feed position relative Origin: 0.000",
              figureTitle(report, report.tables.at(0)).heading);
}

// The text reads as four tables, in order: a position sweep, a loss sweep, a distribution and a
// pattern. The sweep's values come from the shared header's four labelled values, with runs of
// spaces collapsed to one.
TEST(TableText, TitlesCarryTheReportsHeadingAndValues) {
    Report report = reportOf(header +
                             "\n"
                             " Center of Subreflector relative Origin:    10.000\n"
                             "\n"
                             "    Feed    Feed Subt.  Edge   Subrefl.\n"
                             "  Position    Angle    Radius  Diameter\n"
                             "\n"
                             "\n"
                             " Beamwidth level dB =   -10.00\n"
                             " Beamwidth  Spillover  Taper Loss   Total\n"
                             " Feed Beamwidth:    60.00 Level (dB):   -10.00\n"
                             "\n"
                             " Normalized Aperture Distribution\n"
                             "   Radius  Voltage     dB\n"
                             "  13.8564   1.0000    0.00\n"
                             "\n"
                             " Main diameter:         100.000 ft.\n"
                             " Frequency (GHz):        1.0000\n"
                             " Directivity:             57.84 dB without diffraction loss\n"
                             "\n"
                             " Without Diffraction Loss from Finite Subreflector\n"
                             "\n"
                             " Pattern Angle  Amplitude dB\n");
    ASSERT_EQ(4u, report.tables.size());
    Title sweep = figureTitle(report, report.tables[0]);
    EXPECT_EQ("Position sweep: Center of Subreflector relative Origin: 10.000", sweep.heading);
    EXPECT_EQ(
        "Reflector diameter: 100.0000, Maximum angle from axis: 60.000, k shape factor: 1.0000, "
        "Origin to Vertex: 43.3013",
        sweep.values);
    Title loss = figureTitle(report, report.tables[1]);
    EXPECT_EQ("Illumination losses: Beamwidth level dB = -10.00", loss.heading);
    // Here the caption is the heading alone.
    EXPECT_EQ("Illumination losses: Beamwidth level dB = -10.00", caption(loss));
    Title distributionTitle = figureTitle(report, report.tables[2]);
    EXPECT_EQ("Normalized Aperture Distribution", distributionTitle.heading);
    EXPECT_EQ("Feed Beamwidth: 60.00, Level (dB): -10.00", distributionTitle.values);
    // The directivity value keeps only "57.84 dB" and drops the words that follow it.
    Title patternTitle = figureTitle(report, report.tables[3]);
    EXPECT_EQ("Far-field pattern: Without Diffraction Loss from Finite Subreflector",
              patternTitle.heading);
    EXPECT_EQ("Main diameter: 100.000 ft., Frequency (GHz): 1.0000, Directivity: 57.84 dB",
              patternTitle.values);
    // When both parts are present, the caption joins the heading and the values with an em dash.
    EXPECT_EQ(patternTitle.heading + " \u2014 " + patternTitle.values, caption(patternTitle));
}

// Each figure is an image, CSV and caption triple. The page title, alt text and captions escape &,
// < and >. A figure with an empty CSV name gets a caption with no link.
TEST(TableText, IndexShowsEveryFigureInOrder) {
    std::string page = indexHtml("a&b.out", {{"01-pattern.svg", "01-pattern.csv", "01: <one>"},
                                             {"02-geometry.svg", "", "02: two"}});
    std::size_t first = page.find("<img src=\"01-pattern.svg\" alt=\"01: &lt;one&gt;\">");
    std::size_t second = page.find("<img src=\"02-geometry.svg\"");
    ASSERT_NE(std::string::npos, first);
    ASSERT_NE(std::string::npos, second);
    EXPECT_LT(first, second);
    EXPECT_NE(std::string::npos,
              page.find("<figcaption>01: &lt;one&gt; (<a href=\"01-pattern.csv\">"));
    EXPECT_NE(std::string::npos, page.find("<figcaption>02: two</figcaption>"));
    EXPECT_NE(std::string::npos, page.find("<title>a&amp;b.out</title>"));
}

}  // namespace
}  // namespace biflect::tools::plot
