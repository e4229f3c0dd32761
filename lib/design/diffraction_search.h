// The design plane by physical optics: a design's directivity with the subreflector's
// diffraction, the local search that maximises it, and its map over a coarser grid.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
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

// The design analysed with lib/diffraction's default Sampling on `threads` threads.
DiffractionPoint analyseDesign(const Problem& problem, const FirstOrderDesign& d, int threads);

// The search of refine() for the highest physical-optics directivity among eligible
// designs, from `start` (which it never does worse than); an analysis per step on
// `threads` threads. `progress`, when given, gets the number of analyses made.
DiffractionPoint refineByDiffraction(const Problem& problem, const DesignPoint& start, int threads,
                                     const std::function<void(int analyses)>& progress = {});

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
                                     const std::function<void(int analyses)>& progress = {});

// The physical-optics map: `count` values on each axis of more than one value, spanning
// the same range (a held axis keeps its value), low to high.
inline constexpr int fewestMapValues = 2, mostMapValues = 201;
Problem mapProblem(const Problem& problem, int count);

// Every design of the map's grid (grid order as designGrid's) with the analysis each
// needs, or none; their cost is known before any is made.
struct DiffractionMap {
    Problem problem;  // the map's axes
    std::vector<DesignPoint> points;
    std::vector<std::optional<diffraction::Problem>> analyses;
    diffraction::Cost cost() const;  // of all analyses, one thread each
};

DiffractionMap planMap(const Problem& problem, int count, int threads);

// The analyses a refinement by physical optics from its three starts typically makes
// (417 to 436 on the typical reflector at 10 GHz), and their cost as analyses of the map's
// median design; nothing when the map has no analysis.
inline constexpr int typicalRefinementAnalyses = 450;
diffraction::Cost refinementCost(const DiffractionMap& map);

// The map's analyses, one design per thread; progress from the calling thread.
std::vector<DiffractionPoint> analyseMap(const DiffractionMap& map, int threads,
                                         const Progress& progress = {});

}  // namespace biflect::design
