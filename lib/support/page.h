// Text of the index pages the programs write beside their figures, and of their CSV files.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace biflect::support {

// Text made safe inside an HTML element or a quoted attribute.
std::string escapeHtml(std::string_view text);

// The start of a page up to and including <body>: the title (escaped) and `style`, the
// text between <style> and </style> as given.
std::string pageStart(std::string_view title, std::string_view style);

// The end of a page, from </body>.
std::string pageEnd();

// A CSV text (a header line, then rows; no quoting) as an HTML table: the first line's
// cells as <th>, the others' as <td>, every cell escaped and every cell kept (an empty
// one included).
std::string csvTable(std::string_view csv);

// A heading and the image under it; the caption is the image's alternative text too.
std::string figureSection(std::string_view file, std::string_view caption);

// Text as one cell of a CSV file that quotes nothing: commas become semicolons, double
// quotes single ones, control characters \xNN.
std::string csvText(std::string_view text);

// One CSV line: the cells joined by commas, then the line end.
std::string csvLine(std::initializer_list<std::string_view> cells);

}  // namespace biflect::support
