// Reads a report written by biflect back into its tables. A table is recognised by its
// heading lines and its rows by their fixed fields; the lines around a heading give the
// values that go with it. Lines the reader does not know are skipped.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/text_lines.h"

namespace biflect::tools::plot {

enum class TableKind { PositionSweep, FeedTable, LossSweep, Distribution, Pattern };

// One field of a row. A field holding asterisks (the number did not fit), NaN, Inf or
// -Inf has an empty text and no value: an empty CSV cell and a gap in a curve.
struct Cell {
    std::string text;  // the field as printed, without its leading blanks
    std::optional<double> value;
};

// A label of the report and the value printed after it, both without surrounding blanks.
using LabelledValue = std::pair<std::string, std::string>;

struct Table {
    TableKind kind = TableKind::PositionSweep;
    int number = 0;                     // 1 for the report's first table, in report order
    std::string heading;                // the report's own heading line, blanks collapsed
    std::vector<LabelledValue> values;  // what the report prints with the table
    bool absolute = false;              // a pattern preceded by the absolute-level line
    // A loss sweep's design: its feed subtended angle as printed, degrees, when the report
    // gives it.
    std::optional<double> subtendedAngle;
    std::vector<std::string> columns;  // column names as the report heads them
    std::vector<std::vector<Cell>> rows;
    std::size_t reflector = 0;  // index into Report::reflectors
};

// One header block and what the report says about its length unit.
struct Reflector {
    std::vector<LabelledValue> values;  // diameter, maximum angle, k, origin to vertex
    std::vector<std::string> units;     // distinct unit labels of its directivity blocks
};

// The feed-location line that a design writes with its profile files.
struct FeedLocation {
    std::string text;  // as printed
    std::optional<double> value;
    std::size_t reflector = 0;
    std::vector<LabelledValue> design;  // subreflector centre and feed position
    int feedTable = 0;                  // number of the design's feed table, 0 when none
};

struct Report {
    std::vector<Reflector> reflectors;
    std::vector<Table> tables;
    std::vector<FeedLocation> feedLocations;
};

// The report read from `in`; no value when the text is not a report of the program (its
// first line that is not blank is not the first line of a header block). A report cut
// off inside a table keeps the rows read so far; a partial last line is not a row.
std::optional<Report> readReport(std::istream& in);

// What is drawn at most: a figure and a CSV file per table, from a report of bounded size;
// profile files are held to the same size. No report biflect writes that has at most
// maxTables tables comes near maxReportLines.
inline constexpr std::size_t maxReportBytes = std::size_t(64) << 20;
inline constexpr std::size_t maxReportLines = std::size_t(4) << 20;
inline constexpr std::size_t maxTables = 200;

// The most rows biflect writes in a table of this kind.
std::size_t rowCapacity(TableKind kind);

// As above, but a report larger than `mostBytes` or of more than maxReportLines lines,
// with more than maxTables tables, or with a table of more rows than biflect writes is
// refused: no value, and the reason in `refusal` (empty when the text is simply not a
// report). Lines end in LF, CR LF or CR.
std::optional<Report> readReport(std::istream& in, std::string& refusal,
                                 std::size_t mostBytes = maxReportBytes);

// The same from the report's lines, read already (support::readTextLines).
std::optional<Report> readReport(const support::TextLines& lines, std::string& refusal);

// Why a text read with the limits above is refused, as readReport says it: "is larger
// than 64 MiB, more than biflect-plot reads"; empty for a whole text or a failed read.
std::string sizeRefusal(support::TextRead read, std::size_t mostBytes = maxReportBytes);

// The length unit that the report names for the reflector ("in.", "ft.", "cm", "m."),
// or empty when it names none or more than one.
std::string lengthUnit(const Reflector& reflector);
std::string lengthUnit(const Report& report, const Table& table);

}  // namespace biflect::tools::plot
