/*
 * Pins the exact HTML and CSV text the page helpers produce. escapeHtml replaces only &, <, > and
 * the double quote. csvTable makes header cells of the first CSV line and data cells of the rest.
 * pageStart, pageEnd and figureSection wrap a report, and csvLine and csvText build CSV rows.
 */
#include "support/page.h"

#include <gtest/gtest.h>

#include <string>

namespace biflect {
using namespace biflect::support;
namespace {

TEST(EscapeHtml, MarkupCharactersAndNothingElse) {
    // The single quote and the non-ASCII degree sign pass through unchanged.
    EXPECT_EQ("a &lt;b&gt; &amp; &quot;c&quot; 'd' \u00b0", escapeHtml("a <b> & \"c\" 'd' \u00b0"));
    EXPECT_EQ("&amp;amp;", escapeHtml("&amp;"));  // escaped once more, not taken as escaped
    EXPECT_EQ("", escapeHtml(""));
}

TEST(CsvTable, HeaderCellsThenDataCellsEveryCellKept) {
    // Rows keep their own cell counts: the header has two cells and the last row three, and a
    // trailing comma gives an empty cell.
    EXPECT_EQ(
        "<table>\n"
        "<tr><th>a</th><th>b &lt;dB&gt;</th></tr>\n"
        "<tr><td>1</td><td></td></tr>\n"
        "<tr><td></td><td>x&amp;y</td><td></td></tr>\n"
        "</table>\n",
        csvTable("a,b <dB>\n1,\n,x&y,\n"));
    // the last line without its line end is a row all the same
    EXPECT_EQ("<table>\n<tr><th>h</th></tr>\n<tr><td>1</td></tr>\n</table>\n", csvTable("h\n1"));
    // Empty text gives only the table tags, with no header row.
    EXPECT_EQ("<table>\n</table>\n", csvTable(""));
}

TEST(Page, StartAndEndAroundTheBody) {
    EXPECT_EQ(
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>r&amp;d.out</title>\n<style>\nbody { margin: 0; }\n</style>\n</head>\n<body>\n",
        pageStart("r&d.out", "\nbody { margin: 0; }\n"));
    EXPECT_EQ("</body>\n</html>\n", pageEnd());
    // figureSection escapes the file name in src and the title in both the heading and alt.
    EXPECT_EQ("<h2>Loss &lt; 1 dB</h2>\n<img src=\"a&quot;.svg\" alt=\"Loss &lt; 1 dB\">\n",
              figureSection("a\".svg", "Loss < 1 dB"));
}

TEST(CsvLine, CellsJoinedByCommas) {
    EXPECT_EQ("a,,3.5\n", csvLine({"a", "", "3.5"}));
    EXPECT_EQ("only\n", csvLine({"only"}));
    EXPECT_EQ(",\n", csvLine({"", ""}));
}

TEST(CsvText, OneCellWhateverTheTextHolds) {
    // A comma becomes a semicolon, double quotes become single ones and a control byte shows as
    // \x1b, so the value stays one cell.
    EXPECT_EQ("tabulated horn;a.txt", csvText("tabulated horn,a.txt"));
    EXPECT_EQ("'q' x\\x1b", csvText("\"q\" x\x1b"));
    EXPECT_EQ("Gaussian -12 dB at 35 deg", csvText("Gaussian -12 dB at 35 deg"));
}

}  // namespace
}  // namespace biflect
