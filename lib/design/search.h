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
#include "numeric/rows.h"

namespace biflect::design {

// One axis of the grid: start, stop, step as a sweep of biflect reads them, and its
// count (trunc((stop - start)/step + 1.4) held in float, the program's sweep count).
using Axis = Sweep;

// Whether the range gives a whole, positive number of values; the count is set.
bool countAxis(Axis& axis);

// Everything one exploration needs. Lengths are in the unit of the diameter.
struct Problem {
    float diameter = 100;
    float rimAngle = 60;  // thetaMax, degrees
    float k = 1;
    Axis subCentre;
    Axis feedPosition;
    float beamwidth = 60;            // full beamwidth, degrees
    float level = -10;               // dB at which the beamwidth is measured
    float angleStep = 1;             // increment of the aperture-to-feed table, degrees
    std::optional<float> frequency;  // GHz; with it, the directivity
    std::optional<int> unit;         // length unit code 1 in, 2 ft, 3 cm, 4 m, when named
    std::optional<float> maxSubDiameter;
};

// One design, with the numbers task 0 prints for it; a value the design does not have
// (no fitted table, no frequency) is NaN.
struct DesignPoint {
    float subCentre = 0;
    float feedPosition = 0;
    DesignVerdict verdict = DesignVerdict::NotFitted;
    float subDiameter = 0;
    float subtendedAngle = 0;  // degrees, 2 abs(edgeAngle) as task 0 prints it
    float innerFeedAngle = 0;  // degrees
    float spilloverLoss = 0;   // dB
    float taperLoss = 0;       // dB
    float totalLoss = 0;       // dB, spillover + taper
    float directivity = 0;     // dB

    bool realizable() const { return verdict == DesignVerdict::Realizable; }
};

// Designs points of one problem; holds its own aperture-to-feed table (large), so one
// per thread.
class Designer {
  public:
    explicit Designer(const Problem& problem);
    DesignPoint design(float subCentre, float feedPosition);

  private:
    const Problem& problem_;
    FirstOrderInput input_;
    std::unique_ptr<FeedTable> table_;
};

// Whether the angle step gives the aperture-to-feed table a row count it can hold.
bool angleStepFits(const Problem& problem);

std::size_t pointCount(const Problem& problem);

// Point p of the grid: sub-centre index p / feed count, feed index p % feed count.
// Reports progress (points done) from the calling thread while the workers run.
using Progress = std::function<void(std::size_t done, std::size_t total)>;
std::vector<DesignPoint> designGrid(const Problem& problem, int threads,
                                    const Progress& progress = {});

// Whether a design may be the best: realizable, a finite total, and within the largest
// subreflector diameter when one is given.
bool eligible(const Problem& problem, const DesignPoint& point);

// The eligible point of highest total loss (the first of equals), if any.
std::optional<std::size_t> bestPoint(const Problem& problem, const std::vector<DesignPoint>& grid);

// A Nelder-Mead search for the highest total, then a compass search, from `start`; points
// that are not eligible or lie outside the grid's ranges count as infinitely bad, so the
// result stays in the realizable region. Never worse than `start`.
DesignPoint refine(const Problem& problem, const DesignPoint& start);

}  // namespace biflect::design
