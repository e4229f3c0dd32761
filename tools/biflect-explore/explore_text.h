// The texts an exploration writes: the design tables as CSV, the answer file that takes
// the refined best through biflect, and the summary on the screen.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "design/search.h"

namespace biflect::tools::explore {
using namespace biflect::design;

// "in", "ft", "cm" or "m" for a unit code, "diameter unit" when none was named.
std::string lengthUnitName(const Problem& problem);

// The CSV header with names and units, and one row of a design: numbers in shortest
// round-trip form, empty cells for values the design does not have.
std::string csvHeader(const Problem& problem);
std::string csvRow(const DesignPoint& point);

// designs.csv: the header and one row per grid point, in grid order.
std::string designsCsv(const Problem& problem, const std::vector<DesignPoint>& grid);

// best.csv: the same columns after a first naming the row, "grid best" then "refined best".
std::string bestCsv(const Problem& problem, const DesignPoint& gridBest,
                    const DesignPoint& refinedBest);

// The far-field angles best.ans asks for: 0 to about ten beamwidths, in 100 steps.
struct PatternAngles {
    float stop;
    float step;
};
PatternAngles patternAngles(const Problem& problem);

// best.ans: the replies that make biflect design `best` through task 0 with the feed of
// the problem (and, with a frequency, its pattern), writing best.out, best_sub.tic and
// best_main.tic.
std::string answerFile(const Problem& problem, const DesignPoint& best);

// What the screen shows after the run; `files` are the names written into `folder`.
std::string summary(const Problem& problem, const std::vector<DesignPoint>& grid,
                    const std::optional<std::size_t>& gridBest,
                    const std::optional<DesignPoint>& refinedBest, const std::string& folder,
                    const std::vector<std::string>& files);

// A design in one line: its positions, losses and geometry at biflect's printed precision.
std::string describe(const Problem& problem, const DesignPoint& point);

}  // namespace biflect::tools::explore
