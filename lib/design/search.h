// The design plane of one main reflector and one feed: every (subreflector centre, feed
// position) of a grid designed as task 0 designs it, the best realizable design of the
// grid, and a local search that refines it.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "design/first_order.h"
#include "diffraction/diffraction.h"
#include "numeric/parallel.h"
#include "numeric/rows.h"

namespace biflect::design {

// One axis of the grid: start, stop, step as a sweep of biflect reads them, and its
// count (trunc((stop - start)/step + 1.4) held in float, the program's sweep count).
using Axis = Sweep;

// Whether the range gives a whole, positive number of values; the count is set.
bool countAxis(Axis& axis);

// Grids beyond this many points are refused.
inline constexpr std::size_t mostPoints = 1000000;

// The smallest subreflector the best may have with a frequency, unless given: below about
// ten wavelengths neither geometric optics nor physical optics with a far-field feed
// describes a subreflector.
inline constexpr float defaultMinSubWavelengths = float(diffraction::accurateSubWavelengths);

// Everything one exploration needs. Lengths are in the unit of the diameter.
struct Problem {
    float diameter = 100;
    float rimAngle = 60;  // thetaMax, degrees
    float k = 1;
    Axis subCentre;
    Axis feedPosition;
    float beamwidth = 60;  // full beamwidth, degrees
    float level = -10;     // dB at which the beamwidth is measured
    // A Gaussian or tabulated feed in place of the cos^Q of beamwidth and level.
    std::optional<FeedModel> feed;
    // The feed's phase centre from the feed position toward the subreflector, in the unit of
    // the lengths; physical optics only, as the first-order design has no phase.
    float phaseCentre = 0;
    float angleStep = 1;             // increment of the aperture-to-feed table, degrees
    std::optional<float> frequency;  // GHz; with it, the directivity
    std::optional<int> unit;         // length unit code 1 in, 2 ft, 3 cm, 4 m, when named
    std::optional<float> maxSubDiameter;
    // Smallest subreflector diameter that may be the best, with a frequency or without.
    std::optional<float> minSubDiameter;
    // Smallest subreflector, in wavelengths, that may be the best (with a frequency).
    std::optional<float> minSubWavelengths;
};

// One design, with the numbers task 0 prints for it; a value the design does not have
// (no fitted table, no frequency) is NaN.
struct DesignPoint {
    float subCentre = 0;
    float feedPosition = 0;
    DesignVerdict verdict = DesignVerdict::NotFitted;
    float subDiameter = 0;
    float subtendedAngle = 0;       // degrees, 2 abs(edgeAngle) as task 0 prints it
    float innerFeedAngle = 0;       // degrees
    float spilloverLoss = 0;        // dB
    float taperLoss = 0;            // dB
    float totalLoss = 0;            // dB, spillover + taper
    float pastEdgeLoss = 0;         // dB, the spillover's part past the subreflector's edge
    float blockedConeLoss = 0;      // dB, its part in the cone the subreflector blocks
    float directivity = 0;          // dB, as biflect prints it: the blocked area charged twice
    float subWavelengths = 0;       // subreflector diameter in wavelengths
    float fullDiscDirectivity = 0;  // dBi, the blocked area charged once: the physical one

    bool realizable() const { return verdict == DesignVerdict::Realizable; }
};

// Designs points of one problem; holds its own aperture-to-feed table (large), so one
// per thread.
class Designer {
  public:
    explicit Designer(const Problem& problem);
    DesignPoint design(float subCentre, float feedPosition);
    // The whole design behind design(): what an analysis of the design needs.
    FirstOrderDesign designInFull(float subCentre, float feedPosition);

  private:
    const Problem& problem_;
    FirstOrderInput input_;
    std::unique_ptr<FeedTable> table_;
};

// Whether the angle step gives the aperture-to-feed table a row count it can hold.
bool angleStepFits(const Problem& problem);

std::size_t pointCount(const Problem& problem);

// Point p of the grid: sub-centre index p / feed count, feed index p % feed count.
// Reports progress (points done) from the calling thread while the workers run; `stop` as
// forEachIndex asks it (Interrupted).
std::vector<DesignPoint> designGrid(const Problem& problem, int threads,
                                    const Progress& progress = {}, const StopRequested& stop = {});

// Seconds one first-order design of the problem takes on one core (its aperture-to-feed
// table's rows tell), as measured on a current machine.
double designSeconds(const Problem& problem);

// The designs a refinement by refine() typically makes (250 to 275 on the typical
// reflector at angle steps from 10 to 0.017 degrees).
inline constexpr int typicalRefinementDesigns = 300;

// The point as a design of `d`'s positions; the subreflector in wavelengths when the
// problem has a frequency.
DesignPoint pointOf(const Problem& problem, const FirstOrderDesign& d);

// Whether a design may be the best: realizable, a finite total, within the largest and
// the smallest subreflector diameter when given; with a frequency also a finite physical
// directivity and a subreflector of at least minSubWavelengths.
bool eligible(const Problem& problem, const DesignPoint& point);

// What the best maximises: the total loss, or with a frequency the physical directivity.
double score(const Problem& problem, const DesignPoint& point);

// The eligible point of highest score (the first of equals), if any.
std::optional<std::size_t> bestPoint(const Problem& problem, const std::vector<DesignPoint>& grid);

// What a local search maximises: a design's value, or nothing where it may not be the best.
using Objective =
    std::function<std::optional<double>(const FirstOrderDesign& design, const DesignPoint& point)>;

// How long a local search goes on: evaluations per simplex, and the finest step,
// relative to the grid step, of its last stage.
struct SearchLimits {
    int nelderMeadEvaluations = 400;
    double finest = 1e-6;
};

// A Nelder-Mead search for the highest score, then a compass search, from `start`; points
// that are not eligible or lie outside the grid's ranges count as infinitely bad, so the
// result stays in the realizable region. Never worse than `start`.
DesignPoint refine(const Problem& problem, const DesignPoint& start);

// The same search for the highest `objective`; returns the best point and its value,
// `start` when the objective has no value there.
struct Refined {
    DesignPoint point;
    std::optional<double> value;
};
Refined refine(const Problem& problem, const DesignPoint& start, const Objective& objective,
               const SearchLimits& limits);

// The ends of the grid's ranges a design lies on, within a hundredth of a step: a best
// there may lie beyond the range. An axis of one value has no edge.
struct RangeEdge {
    bool feedPosition;  // the axis: feed positions, or subreflector centres
    bool upper;         // at its highest value, or its lowest
};
std::vector<RangeEdge> edgesOf(const Problem& problem, const DesignPoint& point);

}  // namespace biflect::design
