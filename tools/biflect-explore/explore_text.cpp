/*
 * Builds the texts an exploration writes. These are the CSV tables of all designs and of the
 * bests, the answer file that replays the best through biflect's questions one reply per line, a
 * one-line description of a design and the screen summary. Numbers use freeForm, and values that
 * are not finite become empty CSV cells. Fixed-width fields from F keep biflect's decimals but
 * lose their padding.
 */
#include "biflect-explore/explore_text.h"

#include <cmath>
#include <cstdio>

#include "pattern/directivity.h"
#include "support/format.h"

namespace biflect::tools::explore {
using namespace biflect::support;
using namespace biflect::design;
namespace {

// The report file and profile files best.ans names.
constexpr const char* reportName = "best.out";
// Profile files best.ans asks biflect to write, beside best.out.
constexpr const char* subProfileName = "best_sub.tic";
constexpr const char* mainProfileName = "best_main.tic";
// Rays of the ray-trace check in best.out: enough to see equal paths across the aperture.
constexpr int rayCount = 10;

// A NaN or infinite value gives an empty cell, so the column reads as missing, not as "nan".
std::string cell(float value) {
    return std::isfinite(value) ? freeForm(value) : std::string();
}

// A field of biflect's layout without its leading blanks.
std::string trimmed(const std::string& field) {
    // "  1.234" becomes "1.234"; a field of blanks only is returned unchanged.
    const std::size_t first = field.find_first_not_of(' ');
    return first == std::string::npos ? field : field.substr(first);
}

std::string fixed(int w, int d, float value) {
    return trimmed(F(w, d, value));
}

// A value of 1, 2 or 5 times a power of ten at or above x.
float niceCeiling(double x) {
    const double power = std::pow(10.0, std::floor(std::log10(x)));
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        if (m * power >= x * (1 - 1e-9)) return float(m * power);
    }
    return float(10 * power);
}

}  // namespace

std::string lengthUnitName(const Problem& problem) {
    return problem.unit ? std::string(lengthUnit(*problem.unit).name) : "diameter unit";
}

std::string csvHeader(const Problem& problem) {
    const std::string length = " (" + lengthUnitName(problem) + ")";
    // Every length column carries the unit. bestCsv reuses this header after its "design" column.
    return "sub_centre" + length + ",feed_position" + length + ",verdict,sub_diameter" + length +
           ",subtended_angle (deg),inner_feed_angle (deg),spillover (dB),taper (dB),"
           "total (dB),directivity (dB)";
}

std::string csvRow(const DesignPoint& point) {
    // Both positions are always written. The other columns go through cell, in the header's order.
    return freeForm(point.subCentre) + ',' + freeForm(point.feedPosition) + ',' +
           std::string(verdictName(point.verdict)) + ',' + cell(point.subDiameter) + ',' +
           cell(point.subtendedAngle) + ',' + cell(point.innerFeedAngle) + ',' +
           cell(point.spilloverLoss) + ',' + cell(point.taperLoss) + ',' + cell(point.totalLoss) +
           ',' + cell(point.directivity);
}

std::string designsCsv(const Problem& problem, const std::vector<DesignPoint>& grid) {
    std::string text = csvHeader(problem) + '\n';
    // About 120 characters per row, to avoid repeated growth on a large grid.
    text.reserve(grid.size() * 120);
    for (const DesignPoint& point : grid) text += csvRow(point) + '\n';
    return text;
}

std::string bestCsv(const Problem& problem, const DesignPoint& gridBest,
                    const DesignPoint& refinedBest) {
    return "design," + csvHeader(problem) + "\ngrid best," + csvRow(gridBest) + "\nrefined best," +
           csvRow(refinedBest) + '\n';
}

PatternAngles patternAngles(const Problem& problem) {
    // the half-power beamwidth of a disc is near 60 wavelengths over the diameter, in
    // degrees; ten of them show the main lobe and the first sidelobes
    const float lambda = wavelength(problem.frequency.value_or(1), problem.unit.value_or(1));
    // For example, with a wavelength of 0.03 and a diameter of 3, wanted is 6, niceCeiling gives
    // 10, and the angles run to 10 in steps of 0.1.
    const double wanted = 600 * double(lambda) / double(problem.diameter);
    // An infinite, NaN or non-positive width falls back to 10.
    const float stop = std::isfinite(wanted) && wanted > 0 ? niceCeiling(wanted) : 10;
    return {stop, float(double(stop) / 100)};
}

std::string answerFile(const Problem& problem, const DesignPoint& best) {
    std::string text;
    // The order of these calls is the order of biflect's questions, so a reply added or dropped
    // shifts every one after it.
    auto line = [&text](const std::string& reply) { text += reply + '\n'; };
    // The first reply names the report file.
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
        line("y");
        line(subProfileName);
        line(mainProfileName);
    }
    line("n");  // no loss sweep
    line("y");
    line(freeForm(problem.beamwidth) + ' ' + freeForm(problem.level));
    // The pattern replies come only with a frequency: the frequency, the unit code, the angle
    // range from patternAngles, and normalized output.
    if (problem.frequency) {
        const PatternAngles angles = patternAngles(problem);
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
    std::string text = "sub-centre " + freeForm(point.subCentre) + ", feed position " +
                       freeForm(point.feedPosition) + ": total " + fixed(10, 3, point.totalLoss) +
                       " dB (spillover " + fixed(8, 3, point.spilloverLoss) + ", taper " +
                       fixed(8, 3, point.taperLoss) + "), subreflector diameter " +
                       fixed(9, 4, point.subDiameter) + ", subtended angle " +
                       fixed(9, 3, point.subtendedAngle) + " deg";
    // The directivity is shown only when a frequency was given.
    if (problem.frequency) text += ", directivity " + fixed(9, 2, point.directivity) + " dB";
    return text;
}

std::string summary(const Problem& problem, const std::vector<DesignPoint>& grid,
                    const std::optional<std::size_t>& gridBest,
                    const std::optional<DesignPoint>& refinedBest, const std::string& folder,
                    const std::vector<std::string>& files) {
    std::size_t realizable = 0, outside = 0;
    for (const DesignPoint& point : grid) {
        realizable += point.realizable() ? 1 : 0;
        // Counts a verdict the model cannot represent, separately from the unrealizable designs.
        outside += representable(point.verdict) ? 0 : 1;
    }
    char share[32];
    // For example, 30 realizable designs out of 400 give "7.5%". An empty grid gives 0.0% without
    // dividing.
    std::snprintf(share, sizeof share, "%.1f%%",
                  grid.empty() ? 0.0 : 100.0 * double(realizable) / double(grid.size()));

    std::string text = "Reflector: diameter " + freeForm(problem.diameter) + ", rim angle " +
                       freeForm(problem.rimAngle) + " deg, k " + freeForm(problem.k) + "; feed " +
                       freeForm(problem.beamwidth) + " deg at " + freeForm(problem.level) +
                       " dB; angle step " + freeForm(problem.angleStep) + " deg\n";
    text += "Grid: " + std::to_string(problem.subCentre.count) + " sub-centres x " +
            std::to_string(problem.feedPosition.count) +
            " feed positions = " + std::to_string(grid.size()) + " designs, " +
            std::to_string(realizable) + " realizable (" + share + ")";
    if (outside > 0) text += ", " + std::to_string(outside) + " outside the model";
    text += '\n';
    if (problem.maxSubDiameter)
        text += "Largest subreflector diameter: " + freeForm(*problem.maxSubDiameter) + '\n';
    // Both bests are described only when both exist; gridBest indexes the grid.
    if (gridBest && refinedBest) {
        text += "Best of the grid: " + describe(problem, grid[*gridBest]) + '\n';
        text += "Refined best:     " + describe(problem, *refinedBest) + '\n';
    } else {
        // the reason agrees with the count above: a realizable design may still fall
        // outside the largest diameter, or have a total that is not a number
        text += realizable == 0 ? "No realizable design in the grid"
                : problem.maxSubDiameter
                    ? "No realizable design within the largest subreflector diameter"
                    : "No realizable design with a finite total loss";
        text += ": no best design, no best.ans\n";
    }
    text += "Written to " + folder + ":";
    for (const std::string& file : files) text += ' ' + file;
    text += '\n';
    // The command is offered only when there is a best, as only then does best.ans exist.
    if (gridBest && refinedBest)
        text += "Full report of the refined best: cd " + folder +
                " && printf 'y\\nbest.ans\\n' | biflect\n";
    return text;
}

}  // namespace biflect::tools::explore
