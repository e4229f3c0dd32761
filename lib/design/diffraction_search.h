// The design plane by physical optics: a design's directivity with the subreflector's
// diffraction, the local search that maximises it, and its map over a coarser grid.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "design/search.h"
#include "diffraction/diffraction.h"

namespace biflect::design {

// One design with its physical-optics directivity; `analysed` is false (and the two
// directivities NaN) when the design is not realizable, has no frequency, or lies outside
// the method's range.
struct DiffractionPoint {
    DesignPoint point;
    bool analysed = false;
    double directivityGo = 0;  // dBi, the analysis's aperture integral of the rays' field
    double directivityPo = 0;  // dBi
    double diffractionLoss() const { return directivityPo - directivityGo; }
};

// The analysis's problem for design `d` of the exploration (which has a frequency).
diffraction::Problem diffractionProblem(const Problem& problem, const FirstOrderDesign& d);

// Whether physical optics may analyse the design: realizable, a frequency, a
// subreflector not too small for the method (diffraction::tooSmallForTheMethod), the
// phase centre within the design's PhaseCentreRange. An analysis whose powers do not add
// up within diffraction::balanceTolerance is not taken.
bool analysable(const Problem& problem, const DesignPoint& point);

// The widest PhaseCentreRange of the grid's designs, from the lowest feed position's
// lowest offset to the largest distance between a feed position and a subreflector
// centre: an offset outside fits no design (phaseCentreRefusal with `grid`).
PhaseCentreRange phaseCentreRange(const Problem& problem);

// The design analysed with lib/diffraction's default Sampling on `threads` threads; `stop`
// as for diffraction::analyse.
DiffractionPoint analyseDesign(const Problem& problem, const FirstOrderDesign& d, int threads,
                               const StopRequested& stop = {});

// The search of refine() for the highest physical-optics directivity among eligible
// designs, from `start` (which it never does worse than); an analysis per step on
// `threads` threads. `progress`, when given, gets the number of analyses made; `stop` is
// asked within each analysis (Interrupted).
DiffractionPoint refineByDiffraction(const Problem& problem, const DesignPoint& start, int threads,
                                     const std::function<void(int analyses)>& progress = {},
                                     const StopRequested& stop = {});

// The eligible analysed point of highest physical-optics directivity (the first of
// equals), if any.
std::optional<DiffractionPoint> bestByDiffraction(const Problem& problem,
                                                  const std::vector<DiffractionPoint>& points);

// refineByDiffraction from `start` and, physical optics preferring another region than
// geometric optics at times (a Cassegrain beside a Gregorian), from the two highest peaks
// of `map` (eligible analysed points no eligible neighbour beats); the best of the three,
// never worse than `start` or the map's best. `progress` counts the analyses of all.
DiffractionPoint refineByDiffraction(const Problem& problem, const DesignPoint& start,
                                     const std::vector<DiffractionPoint>& map, int threads,
                                     const std::function<void(int analyses)>& progress = {},
                                     const StopRequested& stop = {});

// Its starts in order, `start` then the map's peaks, and of the refinements from them
// (in that order) the one it keeps: each refinement depends on its start alone, so that
// they may run apart (the Python module hands them to an executor) and give its result.
std::vector<DesignPoint> refinementStarts(const Problem& problem, const DesignPoint& start,
                                          const std::vector<DiffractionPoint>& map);
DiffractionPoint bestRefinement(const std::vector<DiffractionPoint>& refinements);

// The physical-optics map: `count` values on each axis of more than one value, spanning
// the same range (a held axis keeps its value), low to high.
inline constexpr int fewestMapValues = 2, mostMapValues = 201;
Problem mapProblem(const Problem& problem, int count);

// Every design of the map's grid (grid order as designGrid's) with the analysis each
// needs, or none, and its cost; their cost is known before any is made.
struct DiffractionMap {
    Problem problem;  // the map's axes
    std::vector<DesignPoint> points;
    std::vector<std::optional<diffraction::Problem>> analyses;
    std::vector<diffraction::Cost> costs;  // of each analysis, nothing where there is none
    diffraction::Cost cost() const;        // of all analyses, one thread each
};

// The map's designs on `threads` threads; progress (designs made) and stop as for
// designGrid. It takes a while on a fine map at a high frequency: estimateExploration says
// how long before it is made.
DiffractionMap planMap(const Problem& problem, int count, int threads,
                       const Progress& progress = {}, const StopRequested& stop = {});

// The analyses a refinement by physical optics from its three starts typically makes
// (417 to 436 on the typical reflector at 10 GHz), and their cost as analyses of the map's
// best design by geometric optics (the search stays near it: the best designs have small
// subreflectors, whose analyses take a third of the map's median), or of its median design
// when none is eligible; nothing when the map has no analysis.
inline constexpr int typicalRefinementAnalyses = 450;
diffraction::Cost refinementCost(const DiffractionMap& map);

// One design of the map (its point and its analysis, or none) analysed as analyseMap
// analyses it, on one thread: a map split into tasks run elsewhere (another process, another
// machine of the same build) gives the same bits.
DiffractionPoint analyseMapPoint(const DesignPoint& point,
                                 const std::optional<diffraction::Problem>& analysis,
                                 const StopRequested& stop = {});

// The map's analyses, one design per thread; progress from the calling thread; `stop`
// asked between designs and within each analysis (Interrupted).
std::vector<DiffractionPoint> analyseMap(const DiffractionMap& map, int threads,
                                         const Progress& progress = {},
                                         const StopRequested& stop = {});

// What a whole exploration will take on `threads` threads (the count that will run, see
// threadsToRun), in seconds of each part, and the memory of its analyses. Counted from a
// sample of at most mapSample x mapSample of the map's designs, never the whole map, so
// that it takes well under a second whatever the grids: a refusal is quick.
struct ExplorationCost {
    double grid = 0;        // the grid's first-order designs and their refinement
    double planning = 0;    // the map's first-order designs and their analyses' costs
    double map = 0;         // the map's analyses, one design a thread
    double refinement = 0;  // the refinement by physical optics, a typical count of analyses
    double bytes = 0;       // the largest analysis's memory on every thread at once
    double seconds() const { return grid + planning + map + refinement; }
    bool withinLimits() const {
        return seconds() <= diffraction::mostRunSeconds && bytes <= diffraction::mostRunBytes;
    }
};

// The exploration of `problem` with a physical-optics map of `mapCount` values an axis when
// it has a frequency and mapCount is above 0; the grid alone otherwise.
inline constexpr int mapSample = 21;
ExplorationCost estimateExploration(const Problem& problem, int mapCount, int threads);

// An exploration's estimate as the programs say it, `seconds` being the cost's with what
// the caller adds of its own: "3 minutes on 2 threads and 0.1 GiB of memory".
std::string explorationEstimate(double seconds, double bytes, int threads);

// The refusal of an exploration beyond diffraction::mostRunSeconds or mostRunBytes: "the
// run (the grid, the physical-optics map and its refinement) would take about ESTIMATE,
// beyond the limits of 60 minutes and 4 GiB: ADVICE"; empty within them.
std::string explorationRefusal(double seconds, double bytes, int threads, std::string_view advice);

}  // namespace biflect::design
