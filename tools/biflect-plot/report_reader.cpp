/*
 * Turns the lines of a biflect report into a Report of reflectors, tables and feed locations.
 * readReport checks that the first non-blank line is the header line, then Reader walks the lines
 * once from the top. A header line opens a new Reflector, and labelled value lines fill the
 * current reflector, the current design or a feed location. A line that starts one of the known
 * heading layouts makes readTable take its fixed-width rows and the values printed around it.
 * Reader's design state (design_, designFeedTable_, subtendedAngle_) carries what earlier lines
 * said into later tables and feed locations, so the text's order decides what each table gets.
 * Size is checked while reading, table and row counts only after the whole text is read.
 */
#include "biflect-plot/report_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <istream>
#include <string_view>

#include "geometry/feed_table.h"
#include "geometry/placement.h"
#include "illumination/feed_model.h"
#include "illumination/loss_sweep.h"
#include "pattern/far_field.h"
#include "support/text_lines.h"

namespace biflect::tools::plot {
namespace {

// Removes trailing spaces, tabs and CRs; strip below also removes leading spaces and tabs, so a CR
// counts as a blank only at the end.
std::string_view stripRight(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

std::string_view strip(std::string_view s) {
    s = stripRight(s);
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

// substr clamps to the text, so a text shorter than the prefix compares unequal instead of
// throwing.
bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// The heading as a title: single blanks between words.
std::string collapse(std::string_view s) {
    // Runs of spaces and tabs become one space; strip has already removed the ends, so no blank
    // leads or trails: "  Radius \t dB " gives "Radius dB".
    std::string out;
    for (char c : strip(s)) {
        if (c == ' ' || c == '\t') {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

bool isBlank(std::string_view s) {
    return strip(s).empty();
}

// Accepts an optional leading minus, digits and at most one point, with at least one digit: "-.5"
// and "12." pass, while "-", ".", "+1" and "1e3" do not.
bool isDecimal(std::string_view s) {
    if (!s.empty() && s.front() == '-') s.remove_prefix(1);
    bool digit = false;
    bool point = false;
    for (char c : s) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}

// One right-justified fixed field; no value when the text cannot be such a field.
std::optional<Cell> readField(std::string_view field) {
    // A field of blanks only is not a field at all, so a line with an empty field is not a row and
    // ends the table.
    std::size_t start = field.find_first_not_of(' ');
    if (start == std::string_view::npos) return std::nullopt;
    std::string_view text = field.substr(start);
    // These are the texts a non-finite value is printed as; they give a cell with no text and no
    // value.
    if (text == "NaN" || text == "Inf" || text == "-Inf") return Cell{};
    // a number too wide fills its whole field with asterisks
    if (text.size() == field.size() && text.find_first_not_of('*') == std::string_view::npos)
        return Cell{};
    // Anything else must be a plain decimal; the printed text is kept beside the parsed value.
    if (!isDecimal(text)) return std::nullopt;
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return Cell{std::string(text), value};
}

// The fields of a row of the given widths; no value when the line is not such a row.
std::optional<std::vector<Cell>> readRow(std::string_view line, const std::vector<int>& widths) {
    // Trailing blanks are dropped before the length check; as fields are right-justified, a row's
    // last character belongs to its last field, so a real row keeps exactly the sum of the widths
    // (53 for the feed table: 9+9+9+9+8+9).
    line = stripRight(line);
    std::size_t width = 0;
    for (int w : widths) width += static_cast<std::size_t>(w);
    if (line.size() != width) return std::nullopt;
    std::vector<Cell> cells;
    std::size_t at = 0;
    for (int w : widths) {
        std::optional<Cell> cell = readField(line.substr(at, static_cast<std::size_t>(w)));
        // One field that is not a number, asterisks, NaN or Inf makes the whole line not a row.
        if (!cell) return std::nullopt;
        cells.push_back(std::move(*cell));
        at += static_cast<std::size_t>(w);
    }
    return cells;
}

// A table layout as biflect prints it: its heading lines, the column names it is given, and the
// widths of its row fields.
struct HeadingLayout {
    TableKind kind;
    std::vector<std::string_view> lines;  // consecutive, compared without trailing blanks
    std::vector<std::string> columns;
    std::vector<int> widths;  // the row's fixed fields
    bool blankBeforeRows;     // the sweep headings end in an empty line
};

// Tried in this order at every line, the first layout whose heading lines all match winning. The
// two position sweeps differ only in their first heading word and the two loss sweeps in their
// first column, which rimTaper uses to tell them apart.
const std::vector<HeadingLayout> headingLayouts = {
    {TableKind::PositionSweep,
     {"    Feed    Feed Subt.  Edge   Subrefl.", "  Position    Angle    Radius  Diameter"},
     {"Feed Position", "Feed Subt. Angle", "Edge Radius", "Subrefl. Diameter"},
     {9, 11, 9, 10},
     true},
    {TableKind::PositionSweep,
     {"    Subr    Feed Subt.  Edge   Subrefl.", "  Position    Angle    Radius  Diameter"},
     {"Subr Position", "Feed Subt. Angle", "Edge Radius", "Subrefl. Diameter"},
     {9, 11, 9, 10},
     true},
    {TableKind::FeedTable,
     {"  Aperture   Feed     Feed    Subref  Subref    Main",
      "   Radius    Angle    Deriv   radius  Z-axis    Angle"},
     {"Aperture Radius", "Feed Angle", "Feed Deriv", "Subref radius", "Subref Z-axis",
      "Main Angle"},
     {9, 9, 9, 9, 8, 9},
     false},
    {TableKind::LossSweep,
     {" Beamwidth  Spillover  Taper Loss   Total"},
     {"Beamwidth", "Spillover", "Taper Loss", "Total"},
     {8, 11, 12, 10},
     false},
    {TableKind::LossSweep,
     {" Edge Taper Spillover  Taper Loss   Total"},
     {"Edge Taper", "Spillover", "Taper Loss", "Total"},
     {8, 11, 12, 10},
     false},
    {TableKind::Distribution,
     {" Normalized Aperture Distribution", "   Radius  Voltage     dB"},
     {"Radius", "Voltage", "dB"},
     {9, 9, 8},
     false},
    {TableKind::Pattern,
     {" Pattern Angle  Amplitude dB"},
     {"Pattern Angle", "Amplitude dB"},
     {12, 13},
     false},
};

// Opens each reflector block, and must be the first non-blank line for the text to count as a
// report at all.
constexpr std::string_view headerLine = " Generalized Reflector using k factor:";
// When this is the nearest line above a pattern heading, the pattern is absolute and its
// directivity block sits above this line.
constexpr std::string_view absoluteLine = " Without Diffraction Loss from Finite Subreflector";

// Labels that open a value line, with the label as it goes into a title.
struct ValueLabel {
    std::string_view prefix;
    std::string_view label;
};

// Value lines collected, in the order they appear, into the current Reflector.
constexpr std::array<ValueLabel, 4> reflectorLabels = {{
    {" Reflector diameter:", "Reflector diameter"},
    {" Maximum angle from axis:", "Maximum angle from axis"},
    {" k shape factor:", "k shape factor"},
    {" Origin to Vertex:", "Origin to Vertex"},
}};

// The prefix must match at the very start of the line, so its leading blank matters; the value is
// the rest of the line with surrounding blanks stripped.
std::optional<LabelledValue> labelledValue(std::string_view line, const ValueLabel& label) {
    if (!startsWith(line, label.prefix)) return std::nullopt;
    return LabelledValue{std::string(label.label),
                         std::string(strip(line.substr(label.prefix.size())))};
}

// Holds a reference to the lines, which must outlive it; read moves the report out, so it gives a
// full report only on its first call.
class Reader {
  public:
    explicit Reader(const support::TextLines& lines) : lines_(lines) {}

    Report read() {
        // Each step consumes at least one line, since readTable returns past the heading lines, so
        // the loop always ends.
        for (std::size_t i = 0; i < lines_.size();) i = readFrom(i);
        return std::move(report_);
    }

  private:
    // Reads what starts at line i; returns the first line not consumed.
    std::size_t readFrom(std::size_t i) {
        // Tried in this order: a header line, a value line, then each heading layout; a line that
        // is none of these is skipped.
        std::string_view line = stripRight(lines_[i]);
        if (line == headerLine) {
            // A new reflector clears the design state, so a design's positions, feed table and
            // subtended angle never reach the next reflector's tables or feed locations.
            report_.reflectors.emplace_back();
            design_.clear();
            designFeedTable_ = 0;
            subtendedAngle_.reset();
            return i + 1;
        }
        if (readValueLine(line)) return i + 1;
        for (const HeadingLayout& layout : headingLayouts) {
            if (headingAt(i, layout)) return readTable(i, layout);
        }
        return i + 1;
    }

    bool readValueLine(std::string_view line) {
        // Value lines before the first header are not taken here, so they fall through to the
        // heading checks.
        if (report_.reflectors.empty()) return false;
        for (const ValueLabel& label : reflectorLabels) {
            if (auto value = labelledValue(line, label)) {
                report_.reflectors.back().values.push_back(*value);
                return true;
            }
        }
        // The subreflector centre starts a new design: it replaces the design values and forgets
        // the previous design's feed table and subtended angle, and the feed position that follows
        // is appended to it.
        if (auto value =
                labelledValue(line, {" Subref Center to Origin:", "Subref Center to Origin"})) {
            design_ = {*value};
            designFeedTable_ = 0;
            subtendedAngle_.reset();
            return true;
        }
        if (auto value = labelledValue(line, {" Feed to Origin:", "Feed to Origin"})) {
            design_.push_back(*value);
            return true;
        }
        if (auto value = labelledValue(line, {" Feed subtended angle:", ""})) {
            // Read as one fixed field; asterisks, NaN or Inf leave the subtended angle as it was,
            // but the line still counts as consumed.
            const std::optional<Cell> cell = readField(value->second);
            if (cell && cell->value) subtendedAngle_ = *cell->value;
            return true;
        }
        if (auto value = labelledValue(line, {" Location of Feed in TIRA analysis:", ""})) {
            // A feed location snapshots the current reflector index, the design values and the
            // number of the design's feed table (0 if none was read since the design began), so a
            // location printed after its table refers back to it.
            std::optional<Cell> cell = readField(value->second);
            FeedLocation location;
            location.text = value->second;
            if (cell) location.value = cell->value;
            location.reflector = report_.reflectors.size() - 1;
            location.design = design_;
            location.feedTable = designFeedTable_;
            report_.feedLocations.push_back(std::move(location));
            return true;
        }
        return false;
    }

    bool headingAt(std::size_t i, const HeadingLayout& layout) const {
        // A heading too close to the end to have all its lines cannot match.
        if (i + layout.lines.size() > lines_.size()) return false;
        for (std::size_t k = 0; k < layout.lines.size(); ++k) {
            if (stripRight(lines_[i + k]) != layout.lines[k]) return false;
        }
        return true;
    }

    // The nearest line above line i that is not blank, or empty at the top.
    std::string_view lineAbove(std::size_t& i) const {
        // i is left at the line found, or at 0, so a second call continues upward from there.
        while (i > 0) {
            --i;
            if (!isBlank(lines_[i])) return stripRight(lines_[i]);
        }
        return {};
    }

    std::size_t readTable(std::size_t i, const HeadingLayout& layout) {
        Table table;
        table.kind = layout.kind;
        // Tables are numbered from 1 across the whole report, in reading order.
        table.number = static_cast<int>(report_.tables.size()) + 1;
        table.columns = layout.columns;
        // A table read before any header is given reflector 0.
        table.reflector = report_.reflectors.empty() ? 0 : report_.reflectors.size() - 1;
        headingValues(i, table);

        std::size_t at = i + layout.lines.size();
        // Sweep headings have one blank line before their rows; only that one is skipped.
        if (layout.blankBeforeRows && at < lines_.size() && isBlank(lines_[at])) ++at;
        // Rows are taken until the first line that does not fit the layout exactly, which is also
        // where reading resumes.
        while (at < lines_.size()) {
            std::optional<std::vector<Cell>> row = readRow(lines_[at], layout.widths);
            if (!row) break;
            table.rows.push_back(std::move(*row));
            ++at;
        }
        // The spillover and taper lines directly after a distribution's rows go into this table's
        // values.
        if (table.kind == TableKind::Distribution) at = lossLines(at, table);
        // Recorded after the rows so that feed-location lines that follow refer to this table.
        if (table.kind == TableKind::FeedTable) designFeedTable_ = table.number;
        report_.tables.push_back(std::move(table));
        return at;
    }

    // The heading line and values printed above the column heading at line i.
    void headingValues(std::size_t i, Table& table) {
        // above moves up from the heading to the nearest non-blank line; for a pattern it may move
        // further up.
        std::size_t above = i;
        std::string_view line = lineAbove(above);
        switch (table.kind) {
            case TableKind::PositionSweep:
                if (startsWith(line, " Center of Subreflector relative Origin:") ||
                    startsWith(line, " Feed position relative Origin:"))
                    table.heading = collapse(line);
                break;
            case TableKind::FeedTable:
                if (line == " Aperture to Feed angle Table") table.heading = collapse(line);
                // The feed table gets a copy of its design's values as read so far.
                table.values = design_;
                break;
            case TableKind::LossSweep:
                // A loss sweep's heading line counts only when it sits directly above the column
                // heading, with no blank line between.
                if (above + 1 == i &&
                    (startsWith(line, " Beamwidth level dB =") || startsWith(line, " Beamwidth =")))
                    table.heading = collapse(line);
                table.subtendedAngle = subtendedAngle_;
                break;
            case TableKind::Distribution:
                // A distribution's own first heading line is its title; the line above holds the
                // feed beamwidth and level.
                table.heading = collapse(lines_[i]);
                feedValues(line, table);
                break;
            case TableKind::Pattern:
                // With the absolute-level line present, the directivity block ends one non-blank
                // line higher.
                if (line == absoluteLine) {
                    table.absolute = true;
                    table.heading = collapse(line);
                    line = lineAbove(above);
                }
                directivityValues(line, above, table);
                break;
        }
    }

    // " Feed Beamwidth: " F8.2 " Level (dB): " F8.2
    static void feedValues(std::string_view line, Table& table) {
        constexpr std::string_view beamwidth = " Feed Beamwidth: ";
        constexpr std::string_view level = " Level (dB): ";
        // The beamwidth is the 8-character field right after its label, confirmed by finding the
        // level label exactly where it must follow; the level is all that comes after. With a
        // 17-character beamwidth label, that field is characters 17 to 24 and the level text
        // starts at 38.
        if (!startsWith(line, beamwidth) || line.size() < beamwidth.size() + 8 + level.size())
            return;
        if (line.substr(beamwidth.size() + 8, level.size()) != level) return;
        table.values.emplace_back("Feed Beamwidth", strip(line.substr(beamwidth.size(), 8)));
        table.values.emplace_back("Level (dB)",
                                  strip(line.substr(beamwidth.size() + 8 + level.size())));
    }

    // The directivity block ends at `line` (the nearest line above the pattern heading):
    // " Main diameter:       " F9.3 and a four-character unit label, " Frequency (GHz):     "
    // F9.4, " Directivity:         " F9.2 " dB without diffraction loss".
    void directivityValues(std::string_view line, std::size_t above, Table& table) {
        constexpr std::string_view diameterLabel = " Main diameter:";
        constexpr std::string_view frequencyLabel = " Frequency (GHz):";
        constexpr std::string_view directivityLabel = " Directivity:";
        constexpr std::string_view without = " without diffraction loss";
        // The diameter's label field is 22 characters and its F9.3 value 9 more, so the unit label
        // starts at character 31.
        constexpr std::size_t unitColumn = 22 + 9;
        if (!startsWith(line, directivityLabel)) return;
        // The frequency and diameter lines must be the two non-blank lines right above the
        // directivity line, in that order, or nothing is taken.
        std::string_view frequency = lineAbove(above);
        std::string_view diameter = lineAbove(above);
        if (!startsWith(frequency, frequencyLabel) || !startsWith(diameter, diameterLabel)) return;

        std::string_view directivity = strip(line.substr(directivityLabel.size()));
        // For example "45.94 dB without diffraction loss" becomes "45.94 dB".
        if (directivity.size() >= without.size() &&
            directivity.substr(directivity.size() - without.size()) == without)
            directivity.remove_suffix(without.size());
        // The diameter keeps its unit, blanks collapsed, as in "100.000 in."; leadingNumber later
        // splits it at the first blank.
        table.values.emplace_back("Main diameter", collapse(diameter.substr(diameterLabel.size())));
        table.values.emplace_back("Frequency (GHz)",
                                  strip(frequency.substr(frequencyLabel.size())));
        table.values.emplace_back("Directivity", strip(directivity));

        // Each distinct unit is recorded once on the current reflector; lengthUnit names a unit
        // only when there is exactly one.
        if (diameter.size() > unitColumn && !report_.reflectors.empty()) {
            std::string unit(strip(diameter.substr(unitColumn)));
            std::vector<std::string>& units = report_.reflectors.back().units;
            if (!unit.empty() && std::find(units.begin(), units.end(), unit) == units.end())
                units.push_back(unit);
        }
    }

    // " Spillover Loss dB = " and " Amplitude Taper   = " right after the distribution.
    std::size_t lossLines(std::size_t at, Table& table) const {
        constexpr std::array<ValueLabel, 2> labels = {{
            {" Spillover Loss dB =", "Spillover Loss dB"},
            {" Amplitude Taper   =", "Amplitude Taper"},
        }};
        // The two lines are taken only in this order, each directly after the one before; a
        // missing spillover line stops the search before the taper line is looked at.
        for (const ValueLabel& label : labels) {
            if (at >= lines_.size()) break;
            auto value = labelledValue(stripRight(lines_[at]), label);
            if (!value) break;
            table.values.push_back(*value);
            ++at;
        }
        return at;
    }

    const support::TextLines& lines_;
    Report report_;
    // Replaced at each subreflector centre, extended by the feed position, and cleared at each
    // header.
    std::vector<LabelledValue> design_;  // positions of the current particular design
    // Number of the feed table read since the current design began, or 0.
    int designFeedTable_ = 0;
    std::optional<double> subtendedAngle_;  // of the current particular design
};

}  // namespace

std::optional<Report> readReport(std::istream& in) {
    // The reason for a refusal is dropped; only whether a report was read is returned.
    std::string refusal;
    return readReport(in, refusal);
}

std::string sizeRefusal(support::TextRead read, std::size_t mostBytes) {
    switch (read) {
        case support::TextRead::TooLarge:
            // Whole mebibytes when the limit is at least 1 MiB, truncated: 64 << 20 gives "64
            // MiB", while a limit of 1.5 MiB would print as "1 MiB".
            return "is larger than " +
                   (mostBytes >= (1 << 20) ? std::to_string(mostBytes >> 20) + " MiB"
                                           : std::to_string(mostBytes) + " bytes") +
                   ", more than biflect-plot reads";
        case support::TextRead::TooManyLines:
            return "has more than " + std::to_string(maxReportLines) +
                   " lines, more than biflect-plot reads";
        case support::TextRead::Whole:
        // A whole text has nothing to refuse, and a failed read gives an empty reason, like a text
        // that is not a report.
        case support::TextRead::Failed:
            break;
    }
    return {};
}

std::size_t rowCapacity(TableKind kind) {
    switch (kind) {
        case TableKind::PositionSweep:
            return positionSweepCapacity;
        case TableKind::FeedTable:
            return tableCapacity;
        case TableKind::LossSweep:
            return sweepCapacity;
        case TableKind::Distribution:
            return gridSize;
        case TableKind::Pattern:
            return patternCapacity;
    }
    // Reached only for a value outside the enumerators.
    return 0;
}

std::optional<Report> readReport(std::istream& in, std::string& refusal, std::size_t mostBytes) {
    // Cleared first so that no value with an empty refusal means the text could not be read or is
    // not a report.
    refusal.clear();
    support::TextLines lines;
    const support::TextRead read = support::readTextLines(in, mostBytes, maxReportLines, lines);
    if (read != support::TextRead::Whole) {
        refusal = sizeRefusal(read, mostBytes);
        return std::nullopt;
    }
    return readReport(lines, refusal);
}

std::optional<Report> readReport(const support::TextLines& lines, std::string& refusal) {
    refusal.clear();
    std::size_t first = 0;
    while (first < lines.size() && isBlank(lines[first])) ++first;
    if (first == lines.size() || stripRight(lines[first]) != headerLine) return std::nullopt;
    // The limits on tables and rows are checked on the fully read report, so a text that is
    // refused is still read through first.
    Report report = Reader(lines).read();
    if (report.tables.size() > maxTables) {
        refusal = "has " + std::to_string(report.tables.size()) + " tables; biflect-plot draws " +
                  "at most " + std::to_string(maxTables);
        return std::nullopt;
    }
    for (const Table& table : report.tables) {
        // The first table over its kind's row capacity decides the refusal, which names that
        // table's number.
        if (table.rows.size() > rowCapacity(table.kind)) {
            refusal = "has a table of " + std::to_string(table.rows.size()) + " rows (table " +
                      std::to_string(table.number) + "), more than the " +
                      std::to_string(rowCapacity(table.kind)) + " biflect writes";
            return std::nullopt;
        }
    }
    return report;
}

std::string lengthUnit(const Reflector& reflector) {
    // Zero or several distinct units give no unit.
    return reflector.units.size() == 1 ? reflector.units.front() : std::string();
}

std::string lengthUnit(const Report& report, const Table& table) {
    // A reflector index past the report's reflectors gives no unit.
    if (table.reflector >= report.reflectors.size()) return {};
    return lengthUnit(report.reflectors[table.reflector]);
}

}  // namespace biflect::tools::plot
