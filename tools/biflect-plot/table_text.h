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

// A header row of the column names, then one line per row with each field as printed;
// a field without a number is an empty cell.
std::string tableCsv(const Table& table);

// What a figure shows, with the report's own heading, and the values printed with it.
struct Title {
    std::string heading;
    std::string values;  // may be empty
};

Title figureTitle(const Report& report, const Table& table);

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
