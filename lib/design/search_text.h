// The texts an exploration writes: the design tables as CSV, the answer file that takes
// the refined best through biflect, and the summary on the screen.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "design/diffraction_search.h"
#include "design/search.h"

namespace biflect::design {

// "in", "ft", "cm" or "m" for a unit code, "diameter unit" when none was named.
std::string lengthUnitName(const Problem& problem);

// Whether the feed is biflect's cos^Q, and the feed in words: "60 deg at -10 dB",
// "Gaussian -12 dB at 35 deg", "tabulated horn.txt".
bool feedIsCosQ(const Problem& problem);
std::string feedText(const Problem& problem);

// The CSV header, and one row of a design: numbers in shortest round-trip form, empty
// cells for values the design does not have. Names are lower case, words joined by
// underscores, each quantity's unit after its name ("subtended_angle_deg", "total_db"), a
// length's the problem's unit ("sub_centre_in"; none when the problem names none). With a
// frequency the directivity is biflect's printed one ("biflect_directivity_db") and two
// columns follow: the subreflector in wavelengths and the physical directivity
// (csvRow(problem, point)).
std::string csvHeader(const Problem& problem);
// The same names without the unit of the lengths, as the Python module names the
// columns: a script reads the same names in every unit.
std::vector<std::string> columnNames(const Problem& problem);
// "_in", "_ft", "_cm" or "_m", the unit a length's name ends in; empty when none is named.
std::string lengthSuffix(const Problem& problem);

// Why the grid cannot be designed, as a clause, or empty: more than mostPoints points, or
// an angle step that gives the table fewer than 3 or more than tableCapacity rows
// ("ANGLESTEPNAME 50 gives 2 table rows for a rim angle of 60; the table holds 3 to 3610").
std::string gridRefusal(const Problem& problem, std::string_view angleStepName);
std::string csvRow(const DesignPoint& point);
std::string csvRow(const Problem& problem, const DesignPoint& point);

// designs.csv: the header and one row per grid point, in grid order.
std::string designsCsv(const Problem& problem, const std::vector<DesignPoint>& grid);

// best.csv: the same columns after a first naming the row, "grid best" then "refined best".
// The header of best.csv, its last column the feed.
std::string bestHeader(const Problem& problem);

std::string bestCsv(const Problem& problem, const DesignPoint& gridBest,
                    const DesignPoint& refinedBest);

// The three best designs of a run with a frequency, each analysed by physical optics.
struct DiffractionBests {
    DiffractionPoint grid, goRefined, poRefined;
};

// best.csv with a frequency: the columns of designs.csv and the physical-optics
// directivity, the diffraction loss, the edges of the ranges the design lies on and a
// remark on a best physical optics did not analyse (its cells empty), for "grid best",
// "GO refined best" and "PO refined best".
std::string bestCsv(const Problem& problem, const DiffractionBests& bests);

// "at the lower edge of the feed positions: widen the range", or empty off the edges.
std::string edgeText(const Problem& problem, const DesignPoint& point);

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
// `bests`, with a frequency, replace the refined best's line by the three bests.
std::string summary(const Problem& problem, const std::vector<DesignPoint>& grid,
                    const std::optional<std::size_t>& gridBest,
                    const std::optional<DesignPoint>& refinedBest, const std::string& folder,
                    const std::vector<std::string>& files,
                    const std::optional<DiffractionBests>& bests = std::nullopt);

// A design in one line: its positions, losses and geometry at biflect's printed precision.
std::string describe(const Problem& problem, const DesignPoint& point);

}  // namespace biflect::design
