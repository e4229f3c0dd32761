/*
 * Turns one exploration into text: designs.csv with every grid design, best.csv with the bests,
 * the best.ans replies that replay a best through biflect's dialogue, the screen summary, and the
 * reason a grid is refused. designColumns is the one list of column names; csvHeader and
 * columnNames read it, and csvRow writes its cells in the same order, adding the two frequency
 * columns only when the problem has a frequency. Cells that are not finite come out empty.
 * edgeText and describe are shared by the summary and by best.csv, so both report a best's range
 * edges in the same words.
 */
#include "design/search_text.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "numeric/rows.h"
#include "pattern/directivity.h"
#include "support/format.h"
#include "support/page.h"

namespace biflect::design {
using namespace biflect::support;
namespace {

// The report file and profile files best.ans names.
constexpr const char* reportName = "best.out";
constexpr const char* subProfileName = "best_sub.tic";
constexpr const char* mainProfileName = "best_main.tic";
// Rays of the ray-trace check in best.out: enough to see equal paths across the aperture.
constexpr int rayCount = 10;

// A zero without its sign, as every table of the programs writes it.
std::string cell(float value) {
    // A value that is not finite becomes an empty cell. Since -0.0f == 0 is true, a negative zero
    // is replaced by a plain 0 and so prints without its sign.
    return std::isfinite(value) ? freeForm(value == 0 ? 0.0f : value) : std::string();
}

// A field of biflect's layout without its leading blanks.
std::string trimmed(const std::string& field) {
    // A field of only blanks has no first non-blank, so it is returned unchanged; "   1.234"
    // becomes "1.234".
    const std::size_t first = field.find_first_not_of(' ');
    return first == std::string::npos ? field : field.substr(first);
}

// The number as F(w, d, value) lays it out, with the leading blanks dropped so it reads inside a
// sentence.
std::string fixed(int w, int d, float value) {
    return trimmed(F(w, d, value));
}

// Why a best has no physical-optics numbers, in best.csv and on the screen.
constexpr const char* notAnalysedText = "not analysed (outside the method's range)";

// A physical-optics number: to a ten-thousandth of a dB, past its sampling's accuracy.
std::string poCell(double value) {
    // Four decimals when finite; an empty cell otherwise, as for a best that was not analysed.
    return std::isfinite(value) ? formatted("%.4f", value) : std::string();
}

std::string wavelengthsText(float value) {
    // A subreflector size that is not finite prints as "no".
    return std::isfinite(value) ? formatted("%.2f", value) : std::string("no");
}

// A value of 1, 2 or 5 times a power of ten at or above x.
float niceCeiling(double x) {
    // The power of ten at or below x, e.g. 100 for 120. The loop then picks 1, 2 or 5 times it, or
    // the next power: 120 gives 200 and 7.3 gives 10. The 1e-9 slack keeps an x that already is,
    // say, 200 but computed a hair above it from rising to 500.
    const double power = std::pow(10.0, std::floor(std::log10(x)));
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        if (m * power >= x * (1 - 1e-9)) return float(m * power);
    }
    return float(10 * power);
}

}  // namespace

bool feedIsCosQ(const Problem& problem) {
    // A problem without a feed model uses the cos^Q of its beamwidth and level.
    return !problem.feed || isCosQ(*problem.feed);
}

namespace {

// ", phase centre D UNIT toward the subreflector" when it is not at the feed position.
std::string phaseCentreWords(const Problem& problem) {
    // The phase centre is named only when it is not exactly zero, i.e. when it is away from the
    // feed position.
    if (problem.phaseCentre == 0) return "";
    return ", phase centre " + freeForm(problem.phaseCentre) + " " + lengthUnitName(problem) +
           " toward the subreflector";
}

}  // namespace

std::string feedText(const Problem& problem) {
    // A cos^Q feed is named by the beamwidth and the level it is measured at; any other model by
    // feedName.
    if (feedIsCosQ(problem))
        return freeForm(problem.beamwidth) + " deg at " + freeForm(problem.level) + " dB" +
               phaseCentreWords(problem);
    return feedName(*problem.feed) + phaseCentreWords(problem);
}

std::string lengthUnitName(const Problem& problem) {
    // Without a unit code, lengths are in the unit of the diameter.
    return problem.unit ? std::string(lengthUnit(*problem.unit).name) : "diameter unit";
}

namespace {

// A column of designs.csv: its name, and whether it is a length, whose unit follows the
// name in the file ("sub_centre_in") when the problem names one.
struct DesignColumn {
    std::string name;
    bool length;
};

std::vector<DesignColumn> designColumns(const Problem& problem) {
    // Each cell csvRow writes follows this order, so adding, removing or moving a column here
    // needs the same change there. With a frequency the directivity column is renamed to set it
    // apart from the physical one added below.
    std::vector<DesignColumn> columns = {
        {"sub_centre", true},
        {"feed_position", true},
        {"verdict", false},
        {"sub_diameter", true},
        {"subtended_angle_deg", false},
        {"inner_feed_angle_deg", false},
        {"spillover_db", false},
        {"taper_db", false},
        {"total_db", false},
        // the blocked area charged twice, as biflect prints it
        {problem.frequency ? "biflect_directivity_db" : "directivity_db", false},
        {"spillover_past_edge_db", false},
        {"spillover_blocked_cone_db", false},
    };
    // These two match the cells that csvRow(problem, point) appends when there is a frequency.
    if (problem.frequency) {
        columns.push_back({"sub_diameter_wavelengths", false});
        columns.push_back({"go_directivity_dbi", false});
    }
    return columns;
}

}  // namespace

std::string lengthSuffix(const Problem& problem) {
    // E.g. "_in" when the problem names a unit; empty otherwise, so column names stay bare.
    return problem.unit ? "_" + std::string(lengthUnit(*problem.unit).name) : "";
}

std::string csvHeader(const Problem& problem) {
    std::string header;
    // No comma before the first name; only length columns take the suffix, giving e.g.
    // "sub_centre_in,feed_position_in,verdict,...".
    for (const DesignColumn& column : designColumns(problem))
        header += (header.empty() ? "" : ",") + column.name +
                  (column.length ? lengthSuffix(problem) : "");
    return header;
}

// Bare names, without the unit suffix that csvHeader adds.
std::vector<std::string> columnNames(const Problem& problem) {
    std::vector<std::string> names;
    for (const DesignColumn& column : designColumns(problem)) names.push_back(column.name);
    return names;
}

// Writes the twelve cells of the columns every problem has. The grid positions go straight through
// freeForm and so are never empty; the other numbers go through cell, which leaves NaN cells
// empty.
std::string csvRow(const DesignPoint& point) {
    return freeForm(point.subCentre) + ',' + freeForm(point.feedPosition) + ',' +
           std::string(verdictName(point.verdict)) + ',' + cell(point.subDiameter) + ',' +
           cell(point.subtendedAngle) + ',' + cell(point.innerFeedAngle) + ',' +
           cell(point.spilloverLoss) + ',' + cell(point.taperLoss) + ',' + cell(point.totalLoss) +
           ',' + cell(point.directivity) + ',' + cell(point.pastEdgeLoss) + ',' +
           cell(point.blockedConeLoss);
}

std::string csvRow(const Problem& problem, const DesignPoint& point) {
    // Without a frequency the row has just the base twelve cells, as its header does.
    if (!problem.frequency) return csvRow(point);
    return csvRow(point) + ',' + cell(point.subWavelengths) + ',' + cell(point.fullDiscDirectivity);
}

std::string designsCsv(const Problem& problem, const std::vector<DesignPoint>& grid) {
    std::string text = csvHeader(problem) + '\n';
    // Reserving about 120 characters per row saves repeated growth on grids of up to mostPoints
    // rows; longer rows still fit, as the string grows as needed.
    text.reserve(grid.size() * 120);
    for (const DesignPoint& point : grid) text += csvRow(problem, point) + '\n';
    return text;
}

namespace {

// The feed as best.csv names it, its model first: "cos^Q 60 deg at -10 dB (Q 33.21)".
std::string feedCell(const Problem& problem) {
    // A cos^Q feed is built from beamwidth and level so that feedName can name it with its Q. The
    // whole name, phase centre included, goes through csvText as a single cell.
    return csvText((feedIsCosQ(problem) ? feedName(CosQFeed{problem.beamwidth, problem.level})
                                        : feedName(*problem.feed)) +
                   phaseCentreWords(problem));
}

}  // namespace

std::string bestHeader(const Problem& problem) {
    // A leading "design" column names the row. With a frequency, the physical-optics directivity
    // and diffraction loss follow the design columns and a remark comes before the feed, matching
    // the three-row bestCsv.
    return "design," + csvHeader(problem) +
           (problem.frequency ? ",po_directivity_dbi,diffraction_loss_db" : "") + ",edge" +
           (problem.frequency ? ",remark" : "") + ",feed\n";
}

std::string bestCsv(const Problem& problem, const DesignPoint& gridBest,
                    const DesignPoint& refinedBest) {
    // Both rows end with the same feed cell and a newline.
    const std::string feed = ',' + feedCell(problem) + '\n';
    // Each row holds its name, the twelve base cells, the edge text and the feed.
    return bestHeader(problem) + "grid best," + csvRow(gridBest) + ',' +
           edgeText(problem, gridBest) + feed + "refined best," + csvRow(refinedBest) + ',' +
           edgeText(problem, refinedBest) + feed;
}

std::string bestCsv(const Problem& problem, const DiffractionBests& bests) {
    std::string text = bestHeader(problem);
    // A fixed three-row order: the grid best, then the best refined by geometric optics, then the
    // one refined by physical optics.
    const std::pair<const char*, const DiffractionPoint*> rows[] = {
        {"grid best", &bests.grid},
        {"GO refined best", &bests.goRefined},
        {"PO refined best", &bests.poRefined}};
    // A best outside physical optics' range has empty PO cells, since its values are not finite,
    // and carries notAnalysedText as its remark; an analysed best leaves the remark empty.
    for (const auto& [name, best] : rows)
        text += std::string(name) + ',' + csvRow(problem, best->point) + ',' +
                poCell(best->directivityPo) + ',' + poCell(best->diffractionLoss()) + ',' +
                edgeText(problem, best->point) + ',' + (best->analysed ? "" : notAnalysedText) +
                ',' + feedCell(problem) + '\n';
    return text;
}

std::string edgeText(const Problem& problem, const DesignPoint& point) {
    // Joins the edges into one phrase, e.g. "at the upper edge of the feed positions and the lower
    // edge of the subreflector centres: widen the ranges". No edges give an empty string, which
    // callers use to skip the line.
    const std::vector<RangeEdge> edges = edgesOf(problem, point);
    std::string text;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        text += i == 0 ? "at the " : " and the ";
        text += edges[i].upper ? "upper edge of the " : "lower edge of the ";
        text += edges[i].feedPosition ? "feed positions" : "subreflector centres";
    }
    if (!text.empty()) text += edges.size() == 1 ? ": widen the range" : ": widen the ranges";
    return text;
}

PatternAngles patternAngles(const Problem& problem) {
    // the half-power beamwidth of a disc is near 60 wavelengths over the diameter, in
    // degrees; ten of them show the main lobe and the first sidelobes
    const float lambda = wavelength(problem.frequency.value_or(1), problem.unit.value_or(1));
    // E.g. a wavelength of 0.03 diameters gives 18 degrees, rounded up to 20 with a step of 0.2,
    // so the pattern has 100 steps.
    const double wanted = 600 * double(lambda) / double(problem.diameter);
    // A zero, negative or non-finite width falls back to 10 degrees.
    const float stop = std::isfinite(wanted) && wanted > 0 ? niceCeiling(wanted) : 10;
    return {stop, float(double(stop) / 100)};
}

std::string answerFile(const Problem& problem, const DesignPoint& best) {
    // Each line answers the next question of biflect's dialogue, in the order it asks them. One
    // line too many or too few shifts every later reply onto the wrong question.
    std::string text;
    auto line = [&text](const std::string& reply) { text += reply + '\n'; };
    line(reportName);
    line(freeForm(problem.diameter) + ' ' + freeForm(problem.rimAngle));
    line(freeForm(problem.k));
    line("0");
    line(freeForm(best.subCentre));
    line(freeForm(best.feedPosition));
    line(freeForm(problem.angleStep));
    line(std::to_string(rayCount));
    // the profile question comes only for a realizable design
    if (best.realizable()) {
        // Asks for both profiles, under the file names the report is paired with.
        line("y");
        line(subProfileName);
        line(mainProfileName);
    }
    line("n");  // no loss sweep
    // the dialogue knows only the cos^Q feed: another one leaves the design without one
    if (!feedIsCosQ(problem)) {
        // Declines the feed question, then ends the way the cos^Q path does.
        line("n");
        line("4");
        return text;
    }
    line("y");
    // The cos^Q feed is given to the dialogue as beamwidth and level, the same pair feedText
    // prints.
    line(freeForm(problem.beamwidth) + ' ' + freeForm(problem.level));
    if (problem.frequency) {
        const PatternAngles angles = patternAngles(problem);
        // The pattern with a frequency: its frequency and unit code (1 when none is named, as
        // patternAngles assumes), then angles from 0 to patternAngles' stop by its step.
        line("y");
        line(freeForm(*problem.frequency));
        line(std::to_string(problem.unit.value_or(1)));
        line("0 " + freeForm(angles.stop) + ' ' + freeForm(angles.step));
        line("y");  // normalized
    }
    line("n");  // no further pattern
    line("n");  // no further distribution
    line("4");
    return text;
}

std::string describe(const Problem& problem, const DesignPoint& point) {
    // One line per design, shared by the plain summary and describeAnalysed. The losses use the
    // fixed widths and decimals of biflect's layout, without their blanks.
    std::string text = "sub-centre " + freeForm(point.subCentre) + ", feed position " +
                       freeForm(point.feedPosition) + ": total " + fixed(10, 3, point.totalLoss) +
                       " dB (spillover " + fixed(8, 3, point.spilloverLoss) + ": " +
                       fixed(8, 3, point.pastEdgeLoss) + " past the edge, " +
                       fixed(8, 3, point.blockedConeLoss) + " into the blocked cone; taper " +
                       fixed(8, 3, point.taperLoss) + "), subreflector diameter " +
                       fixed(9, 4, point.subDiameter) + ", subtended angle " +
                       fixed(9, 3, point.subtendedAngle) + " deg";
    // Both directivities go in the sentence so that biflect's figure, which charges the blocked
    // area twice, is not mistaken for the physical one.
    if (problem.frequency)
        text += ", directivity " + fixed(9, 2, point.directivity) + " dB as biflect prints it, " +
                fixed(9, 2, point.fullDiscDirectivity) +
                " dBi with the blocked area charged once, " + "subreflector " +
                wavelengthsText(point.subWavelengths) + " wavelengths across";
    return text;
}

namespace {

// A best of a run with a frequency: its line, its physical optics, and its edges.
std::string describeAnalysed(const Problem& problem, const char* name,
                             const DiffractionPoint& best) {
    // Physical-optics numbers are shown only for an analysed best. An edge line follows only when
    // the best lies on a range edge.
    std::string text = name + describe(problem, best.point) + '\n';
    text += "    physical optics: ";
    text += best.analysed ? formatted("%.2f", best.directivityPo) + " dBi, diffraction loss " +
                                formatted("%.2f", best.diffractionLoss()) + " dB"
                          : std::string(notAnalysedText);
    text += '\n';
    const std::string edge = edgeText(problem, best.point);
    if (!edge.empty()) text += "    " + edge + '\n';
    return text;
}

}  // namespace

std::string summary(const Problem& problem, const std::vector<DesignPoint>& grid,
                    const std::optional<std::size_t>& gridBest,
                    const std::optional<DesignPoint>& refinedBest, const std::string& folder,
                    const std::vector<std::string>& files,
                    const std::optional<DiffractionBests>& bests) {
    // realizable counts designs with the Realizable verdict. outside counts those whose verdict is
    // not representable, grouped by the verdict's name; the map keeps the names sorted, so their
    // list always comes in the same order.
    std::size_t realizable = 0, outside = 0;
    std::map<std::string_view, std::size_t> outsideBy;  // by verdict, in the verdicts' words
    for (const DesignPoint& point : grid) {
        realizable += point.realizable() ? 1 : 0;
        if (representable(point.verdict)) continue;
        ++outside;
        ++outsideBy[verdictName(point.verdict)];
    }
    char share[32];
    // An empty grid reports 0.0% rather than dividing by zero; 250 realizable of 1000 gives
    // "25.0%".
    std::snprintf(share, sizeof share, "%.1f%%",
                  grid.empty() ? 0.0 : 100.0 * double(realizable) / double(grid.size()));

    std::string text = "Reflector: diameter " + freeForm(problem.diameter) + ", rim angle " +
                       freeForm(problem.rimAngle) + " deg, k " + freeForm(problem.k) + "; feed " +
                       feedText(problem) + "; angle step " + freeForm(problem.angleStep) + " deg\n";
    text += "Grid: " + std::to_string(problem.subCentre.count) + " sub-centres x " +
            std::to_string(problem.feedPosition.count) +
            " feed positions = " + std::to_string(grid.size()) + " designs, " +
            std::to_string(realizable) + " realizable (" + share + ")";
    if (outside > 0) {
        text += ", " + std::to_string(outside) + " outside the model (";
        // The groups are joined as "count name", separated by commas.
        for (auto it = outsideBy.begin(); it != outsideBy.end(); ++it)
            text += (it == outsideBy.begin() ? "" : ", ") + std::to_string(it->second) + ' ' +
                    std::string(it->first);
        text += ')';
    }
    text += '\n';
    if (!feedIsCosQ(problem)) {
        // a tabulated feed radiates nothing past its last angle: no losses past it
        const double reach = feedReach(*problem.feed) * 180 / piDouble;
        std::size_t beyond = 0;
        for (const DesignPoint& point : grid)
            beyond += representable(point.verdict) && 0.5 * double(point.subtendedAngle) > reach;
        if (beyond > 0)
            text += std::to_string(beyond) + " designs see the subreflector's edge past the " +
                    "feed table's last angle, " + freeForm(float(reach)) +
                    " deg: no losses there\n";
    }
    if (problem.maxSubDiameter)
        text += "Largest subreflector diameter: " + freeForm(*problem.maxSubDiameter) + '\n';
    if (problem.minSubDiameter)
        text += "Smallest subreflector diameter: " + freeForm(*problem.minSubDiameter) + '\n';
    // The floor in wavelengths applies only with a frequency and a positive minimum. It is both
    // printed here and named below as a reason when there is no best.
    const bool floor =
        problem.frequency && problem.minSubWavelengths && *problem.minSubWavelengths > 0;
    if (floor) {
        const float lambda = wavelength(*problem.frequency, problem.unit.value_or(1));
        // The floor as a length too: 10 wavelengths of 0.3 units print as 3.0000.
        text += "Smallest subreflector of the best: " + freeForm(*problem.minSubWavelengths) +
                " wavelengths (" +
                formatted("%.4f", double(*problem.minSubWavelengths) * double(lambda)) + " " +
                lengthUnitName(problem) + " at " + freeForm(*problem.frequency) + " GHz)\n";
    }
    // Three cases: a run with physical-optics bests describes all three, a run with grid and
    // refined bests describes two, and otherwise the reason there is no best is given.
    if (gridBest && refinedBest && bests) {
        text += describeAnalysed(problem, "Best of the grid: ", bests->grid);
        text += describeAnalysed(problem, "GO refined best:  ", bests->goRefined);
        text += describeAnalysed(problem, "PO refined best:  ", bests->poRefined);
    } else if (gridBest && refinedBest) {
        // Pairs each name with a pointer, so the grid element and the refined point are described
        // through the same loop without copying either.
        for (const auto& [name, point] : {std::pair{"Best of the grid: ", &grid[*gridBest]},
                                          std::pair{"Refined best:     ", &*refinedBest}}) {
            text += name + describe(problem, *point) + '\n';
            const std::string edge = edgeText(problem, *point);
            if (!edge.empty()) text += "    " + edge + '\n';
        }
    } else {
        // the reason agrees with the count above: a realizable design may still fall
        // outside the largest diameter or the smallest in wavelengths, or have a total
        // that is not a number
        const std::string smallest = floor ? "a subreflector of " +
                                                 freeForm(*problem.minSubWavelengths) +
                                                 " wavelengths or more"
                                           : "";
        std::vector<std::string> limits;
        if (problem.maxSubDiameter) limits.push_back("within the largest subreflector diameter");
        if (problem.minSubDiameter) limits.push_back("within the smallest subreflector diameter");
        if (floor) limits.push_back("with " + smallest);
        if (limits.empty()) limits.push_back("with a finite total loss");
        std::string within;
        // Joins the limits as "a, b and c"; a single limit stands alone.
        for (std::size_t i = 0; i < limits.size(); ++i)
            within += (i == 0 ? "" : i + 1 == limits.size() ? " and " : ", ") + limits[i];
        // With no realizable design at all the limits are beside the point; otherwise the limits
        // no design met are named.
        text += realizable == 0 ? std::string("No realizable design in the grid")
                                : "No realizable design " + within;
        text += ": no best design, no best.ans\n";
    }
    text += "Written to " + folder + ":";
    for (const std::string& file : files) text += ' ' + file;
    text += '\n';
    // A command that feeds "y" and best.ans to biflect to write the full report of the last best.
    if (gridBest && refinedBest)
        text += std::string("Full report of the ") + (bests ? "PO refined best" : "refined best") +
                ": cd " + folder + " && printf 'y\\nbest.ans\\n' | biflect\n";
    return text;
}

std::string gridRefusal(const Problem& problem, std::string_view angleStepName) {
    // The size limit is checked before the angle step; an empty string means the grid is accepted.
    if (pointCount(problem) > mostPoints)
        return "the grid has " + std::to_string(pointCount(problem)) + " points, more than " +
               std::to_string(mostPoints);
    if (angleStepFits(problem)) return "";
    const RowCount rows = feedTableRows(problem.rimAngle, problem.angleStep);
    // When the row count cannot be represented, the message says "no" table rows rather than a
    // number.
    return std::string(angleStepName) + " " + freeForm(problem.angleStep) + " gives " +
           (rows.representable ? std::to_string(rows.rows) : std::string("no")) +
           " table rows for a rim angle of " + freeForm(problem.rimAngle) + "; the table holds " +
           std::to_string(fewestTableRows) + " to " + std::to_string(tableCapacity);
}

}  // namespace biflect::design
