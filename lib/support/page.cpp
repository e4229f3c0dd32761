/*
 * Builds page and CSV text as strings; nothing here writes. pageStart and pageEnd bracket a page,
 * csvTable and figureSection make its body, and every text they place passes through escapeHtml
 * except the style.
 */
#include "support/page.h"

#include "support/escape.h"

namespace biflect::support {

std::string escapeHtml(std::string_view text) {
    std::string out;
    for (char c : text) {
        // Single quotes pass unchanged; every attribute written here is double-quoted.
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string pageStart(std::string_view title, std::string_view style) {
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
           escapeHtml(title) + "</title>\n<style>" + std::string(style) +
           "</style>\n</head>\n<body>\n";
}

std::string pageEnd() {
    return "</body>\n</html>\n";
}

std::string csvTable(std::string_view csv) {
    std::string html = "<table>\n";
    bool header = true;
    while (!csv.empty()) {
        const std::size_t end = csv.find('\n');
        std::string_view line = csv.substr(0, end);
        // A final newline leaves csv empty, so no blank row follows; a blank line in the middle
        // gives a row with one empty cell.
        csv = end == std::string_view::npos ? std::string_view() : csv.substr(end + 1);
        html += "<tr>";
        // The row "1," gives <td>1</td><td></td>: the cell after the last comma is kept even when
        // empty.
        for (;;) {
            const std::size_t comma = line.find(',');
            html += (header ? "<th>" : "<td>") + escapeHtml(line.substr(0, comma)) +
                    (header ? "</th>" : "</td>");
            if (comma == std::string_view::npos) break;
            line.remove_prefix(comma + 1);
        }
        html += "</tr>\n";
        header = false;
    }
    return html + "</table>\n";
}

std::string figureSection(std::string_view file, std::string_view caption) {
    return "<h2>" + escapeHtml(caption) + "</h2>\n<img src=\"" + escapeHtml(file) + "\" alt=\"" +
           escapeHtml(caption) + "\">\n";
}

std::string csvText(std::string_view text) {
    std::string cell;
    // The replacement follows escaped: a,"b" becomes a;'b'.
    for (const char c : escaped(text)) cell += c == ',' ? ';' : c == '"' ? '\'' : c;
    return cell;
}

std::string csvLine(std::initializer_list<std::string_view> cells) {
    std::string line;
    bool first = true;
    for (std::string_view cell : cells) {
        if (!first) line += ',';
        // Cells are joined unchanged, so a comma inside one splits it; csvText avoids that.
        line += cell;
        first = false;
    }
    return line + '\n';
}

}  // namespace biflect::support
