/*
 * Scores reflector designs by physical optics and searches for the best one, on top of the
 * first-order design grid. A design becomes a diffraction problem only after `analysable` accepts
 * it, and `fromAnalysis` keeps a result only when both directivities are finite and the power
 * balance closes. The refinement passes an objective to refine() that analyses each eligible
 * candidate and remembers the best analysed one; the multi-start form does this from `start` and
 * from up to two map peaks, then keeps the best. A map is built in two stages: planMap makes every
 * design, its analysis problem and its cost, then analyseMap runs those analyses, largest first.
 * estimateExploration prices the whole run from a sample of map designs, and explorationRefusal
 * turns an estimate beyond the limits into a message.
 */
#include "design/diffraction_search.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "numeric/parallel.h"
#include "pattern/directivity.h"
#include "support/format.h"

namespace biflect::design {
namespace {

// Marks the directivities of a point that has no accepted analysis; any comparison with NaN is
// false, so such values never win a `>` test.
constexpr double noValue = std::numeric_limits<double>::quiet_NaN();

// Each analysis costs a thousand first-order designs or more: fewer evaluations per
// simplex, and the last stage stops at a thousandth of the grid step, where the
// directivity changes by less than the sampling's own 0.0001 dB.
constexpr SearchLimits diffractionLimits{120, 1e-3};

// `count` values from the axis's lowest to its highest; an axis of one value is held.
Axis mapAxis(const Axis& axis, int count) {
    // A held axis is returned unchanged, which also avoids dividing by `count - 1` when that could
    // be zero.
    if (axis.count <= 1) return axis;
    Axis a;
    a.start = axis.low();
    a.stop = axis.high();
    a.count = count;
    a.typedStart = double(a.start);
    // Evenly spaced values from low to high, for example low 0, high 2 and count 5 give a step of
    // 0.5: values 0, 0.5, 1, 1.5, 2.
    a.typedStep = (double(a.stop) - double(a.start)) / double(count - 1);
    a.step = float(*a.typedStep);
    return a;
}

}  // namespace

diffraction::Problem diffractionProblem(const Problem& problem, const FirstOrderDesign& d) {
    diffraction::Problem p;
    p.reflector = makeReflector(problem.diameter, problem.rimAngle, problem.k);
    p.design = d.design;
    p.feedExponent = d.feedExponent;
    // A cos^q feed is carried by `feedExponent` alone, so `p.feed` is only set for other feed
    // patterns.
    if (problem.feed && !isCosQ(*problem.feed)) p.feed = *problem.feed;
    p.phaseCentre = problem.phaseCentre;
    // The fallback of 1 only keeps the call defined when no frequency or unit is set; `analysable`
    // rejects a problem without a frequency before any analysis is made.
    p.wavelength = wavelengthInDouble(problem.frequency.value_or(1), problem.unit.value_or(1));
    return p;
}

bool analysable(const Problem& problem, const DesignPoint& point) {
    // The tests short-circuit in order, so the reflector is only built, and the phase-centre range
    // only computed, for a realizable design with a frequency, a large enough subreflector and a
    // finite full-disc directivity.
    return problem.frequency && point.realizable() &&
           !diffraction::tooSmallForTheMethod(point.subWavelengths) &&
           std::isfinite(double(point.fullDiscDirectivity)) &&
           phaseCentreRange(makeReflector(problem.diameter, problem.rimAngle, problem.k),
                            point.subCentre, point.feedPosition)
               .holds(problem.phaseCentre);
}

PhaseCentreRange phaseCentreRange(const Problem& problem) {
    const GeneralizedReflector reflector =
        makeReflector(problem.diameter, problem.rimAngle, problem.k);
    const Axis& feed = problem.feedPosition;
    const Axis& sub = problem.subCentre;
    // The base range comes from the highest subreflector centre with the lowest feed position; its
    // `beyond` is then widened to the larger of two corner combinations of the grid.
    PhaseCentreRange range = phaseCentreRange(reflector, sub.high(), feed.low());
    range.beyond = std::max(phaseCentreRange(reflector, sub.low(), feed.high()).beyond,
                            phaseCentreRange(reflector, sub.high(), feed.low()).beyond);
    return range;
}

namespace {

DiffractionPoint fromAnalysis(const DesignPoint& point, const diffraction::Analysis& a) {
    DiffractionPoint result;
    result.point = point;
    result.directivityGo = result.directivityPo = noValue;
    const diffraction::PowerBalance& power = a.power;
    const bool balanced =
        std::fabs(power.accountedFor() / power.feed - 1) <= diffraction::balanceTolerance;
    if (std::isfinite(a.directivityGo) && std::isfinite(a.directivityPo) && balanced) {
        result.analysed = true;
        result.directivityGo = a.directivityGo;
        result.directivityPo = a.directivityPo;
    }
    return result;
}

DiffractionPoint notAnalysed(const DesignPoint& point) {
    DiffractionPoint result;
    result.point = point;
    result.directivityGo = result.directivityPo = noValue;
    return result;
}

}  // namespace

DiffractionPoint analyseDesign(const Problem& problem, const FirstOrderDesign& d, int threads,
                               const StopRequested& stop) {
    const DesignPoint point = pointOf(problem, d);
    // Gated here as well as in the objective, so a direct call on an unanalysable design returns
    // NaN directivities without running the analysis.
    if (!analysable(problem, point)) return notAnalysed(point);
    return fromAnalysis(point, diffraction::analyse(diffractionProblem(problem, d),
                                                    diffraction::Sampling{}, threads, {}, stop));
}

DiffractionPoint refineByDiffraction(const Problem& problem, const DesignPoint& start, int threads,
                                     const std::function<void(int analyses)>& progress,
                                     const StopRequested& stop) {
    int analyses = 0;
    DiffractionPoint best = notAnalysed(start);
    const Objective objective = [&](const FirstOrderDesign& d,
                                    const DesignPoint& point) -> std::optional<double> {
        // Ineligible or unanalysable candidates return no value and cost no analysis; only
        // candidates that are actually analysed advance the progress count.
        if (!eligible(problem, point) || !analysable(problem, point)) return std::nullopt;
        const DiffractionPoint analysed = analyseDesign(problem, d, threads, stop);
        // The count also includes analyses rejected by fromAnalysis, because they took the time
        // all the same.
        if (progress) progress(++analyses);
        if (!analysed.analysed) return std::nullopt;
        // A strict `>` keeps the earliest of equal directivities. `best` is updated inside the
        // objective so the analysis already made is returned and no design is analysed twice.
        if (!best.analysed || analysed.directivityPo > best.directivityPo) best = analysed;
        return analysed.directivityPo;
    };
    const Refined refined = refine(problem, start, objective, diffractionLimits);
    // the search keeps the first of equal values; so does `best`
    if (!refined.value) return notAnalysed(start);
    return best;
}

std::optional<DiffractionPoint> bestByDiffraction(const Problem& problem,
                                                  const std::vector<DiffractionPoint>& points) {
    std::optional<DiffractionPoint> best;
    for (const DiffractionPoint& p : points) {
        if (!p.analysed || !eligible(problem, p.point)) continue;
        // A strict `>` keeps the first of equal points; the result is empty when no point is both
        // analysed and eligible.
        if (!best || p.directivityPo > best->directivityPo) best = p;
    }
    return best;
}

namespace {

// Starts of the refinement in the map: its eligible analysed points that no eligible
// analysed neighbour (of eight) beats, the highest mapPeakStarts of them. The map's rows
// and columns are its distinct positions.
constexpr std::size_t mapPeakStarts = 2;

std::vector<DiffractionPoint> mapPeaks(const Problem& problem,
                                       const std::vector<DiffractionPoint>& map) {
    // Rows and columns are the sorted distinct float coordinates, so every point finds its cell by
    // lower_bound on an exact match.
    std::vector<float> xs, ys;
    for (const DiffractionPoint& p : map) {
        xs.push_back(p.point.subCentre);
        ys.push_back(p.point.feedPosition);
    }
    for (std::vector<float>* v : {&xs, &ys}) {
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end()), v->end());
    }
    const std::size_t nx = xs.size(), ny = ys.size();
    std::vector<const DiffractionPoint*> at(nx * ny, nullptr);
    for (const DiffractionPoint& p : map) {
        // Unanalysed and ineligible points leave their cell null, so they neither become peaks nor
        // stop a neighbour from being one.
        if (!p.analysed || !eligible(problem, p.point)) continue;
        const std::size_t i =
            std::size_t(std::lower_bound(xs.begin(), xs.end(), p.point.subCentre) - xs.begin());
        const std::size_t j =
            std::size_t(std::lower_bound(ys.begin(), ys.end(), p.point.feedPosition) - ys.begin());
        // If two points share coordinates, the later one takes the cell.
        at[i * ny + j] = &p;
    }
    std::vector<DiffractionPoint> peaks;
    for (std::size_t i = 0; i < nx; ++i) {
        for (std::size_t j = 0; j < ny; ++j) {
            const DiffractionPoint* p = at[i * ny + j];
            if (!p) continue;
            bool peak = true;
            // The `i == 0` test stops the unsigned index from wrapping below zero, and `std::min`
            // stops it at the last row; the same holds for columns on the next line.
            for (std::size_t a = i == 0 ? 0 : i - 1; a <= std::min(nx - 1, i + 1); ++a) {
                for (std::size_t b = j == 0 ? 0 : j - 1; b <= std::min(ny - 1, j + 1); ++b) {
                    const DiffractionPoint* q = at[a * ny + b];
                    // Only a strictly higher neighbour disqualifies a cell, so every cell of a
                    // flat plateau counts as a peak.
                    if (q && q != p && q->directivityPo > p->directivityPo) peak = false;
                }
            }
            if (peak) peaks.push_back(*p);
        }
    }
    // A stable sort keeps grid order among equal directivities, so the two peaks kept do not
    // depend on how the sort breaks ties.
    std::stable_sort(peaks.begin(), peaks.end(),
                     [](const DiffractionPoint& a, const DiffractionPoint& b) {
                         return a.directivityPo > b.directivityPo;
                     });
    if (peaks.size() > mapPeakStarts) peaks.resize(mapPeakStarts);
    return peaks;
}

}  // namespace

std::vector<DesignPoint> refinementStarts(const Problem& problem, const DesignPoint& start,
                                          const std::vector<DiffractionPoint>& map) {
    // The start always comes first, and a peak that coincides with it is not removed, so the list
    // holds one to three starts.
    std::vector<DesignPoint> starts{start};
    for (const DiffractionPoint& peak : mapPeaks(problem, map)) starts.push_back(peak.point);
    return starts;
}

DiffractionPoint bestRefinement(const std::vector<DiffractionPoint>& refinements) {
    // Throws std::out_of_range when the list is empty. The first refinement is kept unless a later
    // one is analysed and strictly higher, so on ties the refinement from `start` wins.
    DiffractionPoint best = refinements.at(0);
    for (std::size_t i = 1; i < refinements.size(); ++i) {
        const DiffractionPoint& other = refinements[i];
        if (other.analysed && (!best.analysed || other.directivityPo > best.directivityPo))
            best = other;
    }
    return best;
}

DiffractionPoint refineByDiffraction(const Problem& problem, const DesignPoint& start,
                                     const std::vector<DiffractionPoint>& map, int threads,
                                     const std::function<void(int analyses)>& progress,
                                     const StopRequested& stop) {
    int done = 0, last = 0;
    // Reports the analyses of finished refinements plus the latest count of the running one; for
    // example, after a first refinement ends at 150, the second one's report of 1 becomes 151.
    auto counted = [&](int n) {
        last = n;
        if (progress) progress(done + n);
    };
    std::vector<DiffractionPoint> refinements;
    for (const DesignPoint& from : refinementStarts(problem, start, map)) {
        // Folds the previous refinement's last count into the total before the next one starts
        // counting from 1.
        done += last;
        last = 0;
        refinements.push_back(refineByDiffraction(problem, from, threads, counted, stop));
    }
    return bestRefinement(refinements);
}

Problem mapProblem(const Problem& problem, int count) {
    Problem map = problem;
    map.subCentre = mapAxis(problem.subCentre, count);
    map.feedPosition = mapAxis(problem.feedPosition, count);
    return map;
}

diffraction::Cost DiffractionMap::cost() const {
    diffraction::Cost total;
    for (std::size_t i = 0; i < analyses.size(); ++i) {
        // Designs without an analysis have a default cost and are skipped.
        if (!analyses[i]) continue;
        total.add(costs[i]);
    }
    return total;
}

namespace {

// Analyses a refinement makes, from the map's designs and their costs (nothing where a
// design has no analysis): typicalRefinementAnalyses of the best eligible design's, or of
// the median's.
diffraction::Cost refinementOf(const Problem& problem, const std::vector<DesignPoint>& points,
                               const std::vector<std::optional<diffraction::Cost>>& costs) {
    // Only designs with a cost are considered; `best` is the eligible one of highest first-order
    // score, the first on ties.
    std::vector<diffraction::Cost> analysed;
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!costs[i]) continue;
        analysed.push_back(*costs[i]);
        if (eligible(problem, points[i]) &&
            (!best || score(problem, points[i]) > score(problem, points[*best])))
            best = i;
    }
    diffraction::Cost total;
    if (analysed.empty()) return total;
    diffraction::Cost one;
    if (best) {
        one = *costs[*best];
    } else {
        // The upper median for an even count: four costs give index 2. nth_element reorders only
        // the local copy `analysed`.
        const auto median = analysed.begin() + std::ptrdiff_t(analysed.size() / 2);
        std::nth_element(analysed.begin(), median, analysed.end(),
                         [](const diffraction::Cost& a, const diffraction::Cost& b) {
                             return a.sourceEvaluations < b.sourceEvaluations;
                         });
        one = *median;
    }
    // The same cost is added once per analysis a refinement typically makes.
    for (int i = 0; i < typicalRefinementAnalyses; ++i) total.add(one);
    return total;
}

}  // namespace

diffraction::Cost refinementCost(const DiffractionMap& map) {
    std::vector<std::optional<diffraction::Cost>> costs(map.points.size());
    for (std::size_t i = 0; i < map.points.size(); ++i)
        if (map.analyses[i]) costs[i] = map.costs[i];
    return refinementOf(map.problem, map.points, costs);
}

DiffractionMap planMap(const Problem& problem, int count, int threads, const Progress& progress,
                       const StopRequested& stop) {
    DiffractionMap map;
    map.problem = mapProblem(problem, count);
    const Problem& p = map.problem;
    const std::size_t total = pointCount(p);
    const std::size_t feeds = std::size_t(p.feedPosition.count);
    map.points.resize(total);
    map.analyses.resize(total);
    map.costs.resize(total);
    forEachIndex(
        total, threads, 1,
        [&]() -> IndexWork {
            // Each worker gets its own Designer; the shared_ptr keeps it alive in the returned
            // task for as long as the task runs.
            auto designer = std::make_shared<Designer>(p);
            return [&map, &p, designer, feeds](std::size_t i) {
                // Grid order is subreflector-major: with 5 feed positions, index 12 is
                // subreflector index 2 and feed index 2.
                const FirstOrderDesign d = designer->designInFull(
                    p.subCentre.at(int(i / feeds)), p.feedPosition.at(int(i % feeds)));
                map.points[i] = pointOf(p, d);
                // A design that cannot be analysed keeps an empty analysis and a default cost.
                // Each index writes only its own three elements.
                if (!analysable(p, map.points[i])) return;
                map.analyses[i] = diffractionProblem(p, d);
                map.costs[i] = diffraction::estimateCost(*map.analyses[i], diffraction::Sampling{});
            };
        },
        progress, stop);
    return map;
}

DiffractionPoint analyseMapPoint(const DesignPoint& point,
                                 const std::optional<diffraction::Problem>& analysis,
                                 const StopRequested& stop) {
    if (!analysis) return notAnalysed(point);
    // Analysed on one thread, so the result does not depend on the thread count the map runs with.
    return fromAnalysis(point,
                        diffraction::analyse(*analysis, diffraction::Sampling{}, 1, {}, stop));
}

std::vector<DiffractionPoint> analyseMap(const DiffractionMap& map, int threads,
                                         const Progress& progress, const StopRequested& stop) {
    const std::size_t total = map.points.size();
    std::vector<DiffractionPoint> result(total);
    // the largest analyses first, so that no thread is left with one at the end
    std::vector<std::size_t> order;
    std::vector<double> work(total, 0);
    for (std::size_t i = 0; i < total; ++i) {
        order.push_back(i);
        // Unanalysable designs have zero work and sort to the end; a stable sort keeps grid order
        // among equal costs.
        if (map.analyses[i]) work[i] = map.costs[i].sourceEvaluations;
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return work[a] > work[b]; });
    forEachIndex(
        total, threads, 1,
        [&]() -> IndexWork {
            return [&](std::size_t k) {
                const std::size_t i = order[k];
                // Results are stored at the design's grid index, not at its place in the schedule,
                // so the output is in grid order.
                result[i] = analyseMapPoint(map.points[i], map.analyses[i], stop);
            };
        },
        progress, stop);
    return result;
}

namespace {

// `sample` indices spread evenly over [0, count), both ends included.
std::vector<int> spread(int count, int sample) {
    std::vector<int> indices;
    const int n = std::min(count, sample);
    for (int i = 0; i < n; ++i)
        indices.push_back(n == 1 ? 0 : int(std::lround(double(i) * (count - 1) / (n - 1))));
    return indices;
}

}  // namespace

ExplorationCost estimateExploration(const Problem& problem, int mapCount, int threads) {
    threads = std::max(1, threads);
    ExplorationCost cost;
    const double design = designSeconds(problem);
    // Grid designs are shared among the threads, while the refinement's typical designs are
    // counted as sequential.
    cost.grid = double(pointCount(problem)) * design / threads + typicalRefinementDesigns * design;
    if (!problem.frequency || mapCount <= 0) return cost;

    // the map from a sample of its designs, each standing for its share of the map; a
    // table of 1-degree steps decides their size and realizability as a finer one does,
    // in a fraction of its time
    Problem p = mapProblem(problem, mapCount);
    // Priced at the caller's angle step, before the step is coarsened for the sampled designs
    // below.
    const double planning = double(pointCount(p)) * design;
    p.angleStep = std::max(p.angleStep, 1.0f);
    const std::vector<int> centres = spread(p.subCentre.count, mapSample);
    const std::vector<int> feeds = spread(p.feedPosition.count, mapSample);
    // The number of map designs each sampled design stands for: a 201 × 201 map sampled 21 × 21
    // gives 40401 / 441, about 91.6.
    const double share = double(pointCount(p)) / double(centres.size() * feeds.size());
    Designer designer(p);
    std::vector<DesignPoint> points;
    std::vector<std::optional<diffraction::Cost>> costs;
    double mapSeconds = 0, counting = 0;
    for (const int c : centres) {
        for (const int f : feeds) {
            const FirstOrderDesign d =
                designer.designInFull(p.subCentre.at(c), p.feedPosition.at(f));
            points.push_back(pointOf(p, d));
            costs.emplace_back();
            if (!analysable(p, points.back())) continue;
            const diffraction::Cost one =
                diffraction::estimateCost(diffractionProblem(p, d), diffraction::Sampling{});
            costs.back() = one;
            mapSeconds += share * one.seconds(1);
            counting += share * one.countingSeconds();
            // Memory is the largest single analysis times the thread count, since every thread may
            // hold one at once.
            cost.bytes = std::max(cost.bytes, one.bytes * threads);
        }
    }
    cost.planning = (planning + counting) / threads;
    cost.map = mapSeconds / threads;
    // The refinement's analyses are priced at the full thread count, unlike the map's, which run
    // one design per thread.
    cost.refinement = refinementOf(p, points, costs).seconds(threads);
    return cost;
}

std::string explorationEstimate(double seconds, double bytes, int threads) {
    // "thread" is singular only for exactly one.
    return diffraction::durationText(seconds) + " on " + std::to_string(threads) +
           (threads == 1 ? " thread" : " threads") + " and " + diffraction::memoryText(bytes) +
           " of memory";
}

std::string explorationRefusal(double seconds, double bytes, int threads, std::string_view advice) {
    // Empty when both the time and the memory are within their limits; exceeding either one gives
    // the refusal.
    if (seconds <= diffraction::mostRunSeconds && bytes <= diffraction::mostRunBytes) return {};
    return "the run (the grid, the physical-optics map and its refinement) would take about " +
           explorationEstimate(seconds, bytes, threads) + ", beyond the limits of " +
           diffraction::durationText(diffraction::mostRunSeconds) + " and " +
           support::formatted("%.0f GiB", diffraction::mostRunBytes / (1 << 30)) + ": " +
           std::string(advice);
}

}  // namespace biflect::design
