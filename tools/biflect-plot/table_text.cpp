#include "biflect-plot/table_text.h"

#include "support/page.h"

#include <cstdio>

namespace biflect::tools::plot {
namespace {

std::string joinValues(const std::vector<LabelledValue>& values) {
    std::string out;
    for (const LabelledValue& value : values) {
        if (!out.empty()) out += ", ";
        out += value.first + ": " + value.second;
    }
    return out;
}

std::string withHeading(const std::string& what, const std::string& heading) {
    return heading.empty() ? what : what + ": " + heading;
}

}  // namespace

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
    return "table";
}

std::string fileStem(int number, const std::string& kind) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02d", number);
    return digits + ("-" + kind);
}

std::string tableCsv(const Table& table) {
    std::string out;
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        if (c > 0) out += ',';
        out += table.columns[c];
    }
    out += '\n';
    for (const std::vector<Cell>& row : table.rows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c > 0) out += ',';
            out += row[c].text;
        }
        out += '\n';
    }
    return out;
}

Title figureTitle(const Report& report, const Table& table) {
    switch (table.kind) {
        case TableKind::PositionSweep: {
            const std::vector<LabelledValue>* reflector =
                table.reflector < report.reflectors.size()
                    ? &report.reflectors[table.reflector].values
                    : nullptr;
            return {withHeading("Position sweep", table.heading),
                    reflector ? joinValues(*reflector) : std::string()};
        }
        case TableKind::FeedTable:
            return {table.heading.empty() ? "Aperture to Feed angle Table" : table.heading,
                    joinValues(table.values)};
        case TableKind::LossSweep:
            return {withHeading("Illumination losses", table.heading), std::string()};
        case TableKind::Distribution:
            return {table.heading, joinValues(table.values)};
        case TableKind::Pattern:
            return {table.absolute ? withHeading("Far-field pattern", table.heading)
                                   : "Far-field pattern, normalized",
                    joinValues(table.values)};
    }
    return {};
}

std::string caption(const Title& title) {
    return title.values.empty() ? title.heading : title.heading + " \u2014 " + title.values;
}

std::string indexHtml(const std::string& reportName, const std::vector<IndexEntry>& entries) {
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
        if (!entry.csvFile.empty())
            page += " (<a href=\"" + support::escapeHtml(entry.csvFile) + "\">table</a>)";
        page += "</figcaption>\n</figure>\n";
    }
    page += "</body>\n</html>\n";
    return page;
}

}  // namespace biflect::tools::plot
