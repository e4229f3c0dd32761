/*
 * Builds the text that goes with a report's figures: the file-name stem of each table, the CSV
 * headers and rows, figure and cross-section titles, captions and the HTML index page. Report
 * names map to the other programs' column headers through one lookup in columnHeader, which
 * tableCsv uses for its header row. Every printed value goes through withoutNegativeZero so that a
 * zero never shows a sign. A Title's heading and values become one caption, and indexHtml lays the
 * captions out in order with their SVG and CSV files.
 */
#include "biflect-plot/table_text.h"

#include "pattern/directivity.h"
#include "support/format.h"
#include "support/page.h"

#include <cstdio>

namespace biflect::tools::plot {
namespace {

// Gives "label: value" pairs joined by ", "; an empty list gives an empty string, which caption
// then shows without a dash.
std::string joinValues(const std::vector<LabelledValue>& values) {
    std::string out;
    for (const LabelledValue& value : values) {
        if (!out.empty()) out += ", ";
        out += value.first + ": " + support::withoutNegativeZero(value.second);
    }
    return out;
}

// Each blank-separated word without the sign of a zero: a heading's "Origin: -0.000".
std::string withoutNegativeZeros(const std::string& text) {
    // Splitting on single blanks keeps the spacing as it was: a leading, trailing or doubled blank
    // yields an empty word and the blank is written back after it.
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        out += support::withoutNegativeZero(text.substr(at, end - at));
        if (end < text.size()) out += ' ';
        at = end + 1;
    }
    return out;
}

// An empty heading leaves the generic name alone, with no trailing colon.
std::string withHeading(const std::string& what, const std::string& heading) {
    return heading.empty() ? what : what + ": " + withoutNegativeZeros(heading);
}

}  // namespace

// The names are the kind part of the file stems that fileStem builds.
std::string kindName(TableKind kind) {
    switch (kind) {
        case TableKind::PositionSweep:
            return "position-sweep";
        case TableKind::FeedTable:
            return "feed-table";
        case TableKind::LossSweep:
            return "loss-sweep";
        case TableKind::Distribution:
            return "distribution";
        case TableKind::Pattern:
            return "pattern";
    }
    // Reached only for a value outside the listed kinds.
    return "table";
}

std::string fileStem(int number, const std::string& kind) {
    char digits[16];
    // "%02d" pads to at least two digits: 7 gives "07-pattern" and 123 gives "123-pattern"; 16
    // bytes hold any int.
    std::snprintf(digits, sizeof digits, "%02d", number);
    return digits + ("-" + kind);
}

std::string lengthName(const std::string& reportUnit) {
    for (const LengthUnit& unit : lengthUnits) {
        // Table labels may carry blanks around them, so they are trimmed before the comparison.
        std::string_view label = unit.label;
        while (!label.empty() && label.front() == ' ') label.remove_prefix(1);
        while (!label.empty() && label.back() == ' ') label.remove_suffix(1);
        // The empty test keeps an empty report unit from matching a label that trims to nothing.
        if (!reportUnit.empty() && reportUnit == label) return std::string(unit.name);
    }
    return {};
}

std::string lengthWords(const std::string& unitName) {
    return unitName.empty() ? "unit of the diameter" : unitName;
}

std::string columnHeader(const Table& table, std::size_t column, const std::string& unitName) {
    // A column past the table's names has no header.
    if (column >= table.columns.size()) return {};
    const std::string& name = table.columns[column];
    // a length's unit when the report names one, and none when it does not
    const std::string length = unitName.empty() ? "" : "_" + unitName;
    // the names of the other programs' files for the report's columns
    const struct {
        const char* name;
        std::string header;
    } columns[] = {
        {"Feed Position", "feed_position" + length},
        {"Subr Position", "sub_centre" + length},
        {"Feed Subt. Angle", "subtended_angle_deg"},
        {"Edge Radius", "edge_radius" + length},
        {"Subrefl. Diameter", "sub_diameter" + length},
        {"Aperture Radius", "aperture_radius" + length},
        {"Feed Angle", "feed_angle_deg"},
        {"Feed Deriv", "feed_deriv_deg_per" + (unitName.empty() ? "_unit" : length)},
        {"Subref radius", "sub_radius" + length},
        {"Subref Z-axis", "sub_z" + length},
        {"Main Angle", "main_angle_deg"},
        {"Beamwidth", "beamwidth_deg"},
        {"Edge Taper", "level_db"},
        {"Spillover", "spillover_db"},
        {"Taper Loss", "taper_db"},
        {"Total", "total_db"},
        {"Radius", "radius" + length},
        {"Voltage", "voltage"},
        {"dB", "voltage_db"},
        {"Pattern Angle", "angle_deg"},
        {"Amplitude dB", table.absolute ? "amplitude_dbi" : "amplitude_db"},
    };
    // Names are compared exactly, case included; a name missing from the list is written as the
    // report prints it.
    for (const auto& c : columns) {
        if (name == c.name) return c.header;
    }
    return name;
}

std::string tableCsv(const Table& table, const std::string& unitName) {
    std::string out;
    // The header row has one field per column name, while each data row writes only the cells it
    // holds.
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        if (c > 0) out += ',';
        out += columnHeader(table, c, unitName);
    }
    out += '\n';
    for (const std::vector<Cell>& row : table.rows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c > 0) out += ',';
            out += support::withoutNegativeZero(row[c].text);
        }
        out += '\n';
    }
    return out;
}

Title figureTitle(const Report& report, const Table& table) {
    switch (table.kind) {
        case TableKind::PositionSweep: {
            // An index past the report's reflectors gives a title with no values rather than an
            // out-of-range read.
            const std::vector<LabelledValue>* reflector =
                table.reflector < report.reflectors.size()
                    ? &report.reflectors[table.reflector].values
                    : nullptr;
            return {withHeading("Position sweep", table.heading),
                    reflector ? joinValues(*reflector) : std::string()};
        }
        case TableKind::FeedTable:
            return {table.heading.empty() ? "Aperture to Feed angle Table"
                                          : withoutNegativeZeros(table.heading),
                    joinValues(table.values)};
        case TableKind::LossSweep:
            return {withHeading("Illumination losses", table.heading), std::string()};
        case TableKind::Distribution:
            return {withoutNegativeZeros(table.heading), joinValues(table.values)};
        case TableKind::Pattern:
            // A normalized pattern drops the report's heading for a fixed title, because its
            // levels are relative to the peak rather than dBi.
            return {table.absolute ? withHeading("Far-field pattern", table.heading)
                                   : "Far-field pattern, normalized",
                    joinValues(table.values)};
    }
    return {};
}

Title crossSectionTitle(const Reflector& reflector, const FeedLocation& location) {
    std::string values;
    for (const LabelledValue& value : reflector.values) {
        // Every kept pair ends in ", ", so the feed-location text closes the list with no trailing
        // separator.
        if (value.first != "Origin to Vertex")
            values += value.first + ": " + support::withoutNegativeZero(value.second) + ", ";
    }
    for (const LabelledValue& value : location.design)
        values += value.first + ": " + support::withoutNegativeZero(value.second) + ", ";
    values +=
        "Feed location in the profile files' frame: " + support::withoutNegativeZero(location.text);
    return {"Antenna cross-section, to scale", values};
}

std::string caption(const Title& title) {
    return title.values.empty() ? title.heading : title.heading + " \u2014 " + title.values;
}

std::string indexHtml(const std::string& reportName, const std::vector<IndexEntry>& entries) {
    // Each string taken from the report or the file names is escaped before it goes into the
    // markup.
    std::string page =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
        support::escapeHtml(reportName) +
        "</title>\n<style>\nbody { font-family: sans-serif; margin: 2em; }\n"
        "figure { margin: 0 0 3em 0; }\nimg { max-width: 100%; height: auto; "
        "border: 1px solid #ccc; }\n</style>\n</head>\n<body>\n<h1>" +
        support::escapeHtml(reportName) + "</h1>\n";
    for (const IndexEntry& entry : entries) {
        page += "<figure>\n<img src=\"" + support::escapeHtml(entry.svgFile) + "\" alt=\"" +
                support::escapeHtml(entry.caption) + "\">\n<figcaption>" +
                support::escapeHtml(entry.caption);
        // The link to the table appears only for a figure that has a CSV file.
        if (!entry.csvFile.empty())
            page += " (<a href=\"" + support::escapeHtml(entry.csvFile) + "\">table</a>)";
        page += "</figcaption>\n</figure>\n";
    }
    page += "</body>\n</html>\n";
    return page;
}

}  // namespace biflect::tools::plot
