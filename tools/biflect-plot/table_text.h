// The text that goes with the figures of a report: file names, the CSV of a table,
// figure titles and the index page.
#pragma once

#include <string>
#include <vector>

#include "biflect-plot/report_reader.h"

namespace biflect::tools::plot {

// "position-sweep", "feed-table", "loss-sweep", "distribution" or "pattern".
std::string kindName(TableKind kind);

// "NN-kind": the table number in two digits (more when needed).
std::string fileStem(int number, const std::string& kind);

// The programs' name of a unit the report prints ("in." is "in", "m." is "m"); empty for
// an empty or unknown label.
std::string lengthName(const std::string& reportUnit);

// What a length is measured in, for labels and headers: the unit's name, or "unit of the
// diameter" when the report names none (its lengths are in the unit the diameter was
// given in).
std::string lengthWords(const std::string& unitName);

// A column's header as every program's CSV names a quantity: lower case, words joined by
// underscores, the unit last ("edge_radius_in", "subtended_angle_deg", "spillover_db",
// "amplitude_dbi" for an absolute pattern); a length has no unit when the report names
// none, and the distribution's voltage, relative to its largest value, none either.
std::string columnHeader(const Table& table, std::size_t column, const std::string& unitName);

// A header row of the column headers, then one line per row with each field as printed,
// except that a field that is zero loses its minus sign; a field without a number is an
// empty cell.
std::string tableCsv(const Table& table, const std::string& unitName);

// What a figure shows, with the report's own heading, and the values printed with it.
struct Title {
    std::string heading;
    std::string values;  // may be empty
};

Title figureTitle(const Report& report, const Table& table);

// The title of the cross-section of the design that wrote the feed-location line.
Title crossSectionTitle(const Reflector& reflector, const FeedLocation& location);

// The heading and, when there are values, the values after a dash.
std::string caption(const Title& title);

struct IndexEntry {
    std::string svgFile;  // relative to the page
    std::string csvFile;  // empty for a figure without a table
    std::string caption;
};

// One page that shows every figure in order, each with its caption.
std::string indexHtml(const std::string& reportName, const std::vector<IndexEntry>& entries);

}  // namespace biflect::tools::plot
