/*
 * Designs a grid of first-order points across threads, picks the best eligible one and refines it
 * by local search. A Designer holds one reusable input and feed table, so each worker and each
 * Search builds its own. designGrid fills one slot per point, and bestPoint ranks the slots with
 * eligible and score. refine starts at that point and runs a Nelder-Mead simplex at the grid
 * steps, a second simplex at a tenth of them, then a compass search. Every step goes through
 * Search::cost, which keeps the best design seen.
 */
#include "design/search.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>

#include "numeric/parallel.h"
#include "numeric/rows.h"
#include "pattern/directivity.h"

namespace biflect::design {
namespace {

// Points handed to a worker at a time: few enough trips to the shared counter, small
// enough that both cores finish together.
constexpr std::size_t chunk = 32;

// A first-order design: a part of fixed cost, and a part that grows with the rows of its
// aperture-to-feed table (docs/performance.md).
constexpr double secondsPerDesign = 10e-6;
// For example, 1000 table rows give 10 us + 0.155 us x 1000 = 165 us per design.
constexpr double secondsPerTableRow = 0.155e-6;

}  // namespace

// A zero step, or a sweep whose rows are not representable or number below one, leaves the axis
// unchanged and returns false; only success writes count.
bool countAxis(Axis& axis) {
    if (axis.step == 0) return false;
    const RowCount rows = sweepRows(axis.start, axis.stop, axis.step);
    if (!rows.representable || rows.rows < 1) return false;
    axis.count = rows.rows;
    return true;
}

Designer::Designer(const Problem& problem)
    : problem_(problem), table_(std::make_unique<FeedTable>()) {
    input_.reflector = makeReflector(problem.diameter, problem.rimAngle, problem.k);
    input_.beamwidth = problem.beamwidth;
    input_.level = problem.level;
    input_.feed = problem.feed;
    input_.angleStep = problem.angleStep;
    // The wavelength is set only when there is a frequency, in the problem's unit (1 when none is
    // given); otherwise the directivities stay NaN.
    if (problem.frequency)
        input_.wavelength = wavelength(*problem.frequency, problem.unit.value_or(1));
}

// Overwrites the positions in the one input and refills the one table, so a Designer serves one
// caller at a time.
FirstOrderDesign Designer::designInFull(float subCentre, float feedPosition) {
    input_.subCentre = subCentre;
    input_.feedPosition = feedPosition;
    return designFirstOrder(input_, *table_);
}

DesignPoint Designer::design(float subCentre, float feedPosition) {
    return pointOf(problem_, designInFull(subCentre, feedPosition));
}

DesignPoint pointOf(const Problem& problem, const FirstOrderDesign& d) {
    DesignPoint point;
    // The positions come from the placed design, not from the request.
    point.subCentre = d.design.subCentre;
    point.feedPosition = d.design.feedPosition;
    point.verdict = d.verdict;
    point.subDiameter = d.subDiameter;
    point.subtendedAngle = d.subtendedAngle;
    point.innerFeedAngle = d.innerFeedAngle;
    point.spilloverLoss = d.illumination.spilloverLoss;
    point.taperLoss = d.illumination.taperLoss;
    point.pastEdgeLoss = d.illumination.pastEdgeLoss;
    point.blockedConeLoss = d.illumination.blockedConeLoss;
    point.totalLoss = d.totalLoss;
    point.directivity = d.directivity;
    point.fullDiscDirectivity = d.fullDiscDirectivity;
    point.subWavelengths = std::numeric_limits<float>::quiet_NaN();
    // For example, a sub-diameter of 0.5 over a wavelength of 0.025 gives 20 wavelengths. Without
    // a frequency the value stays NaN, which eligible never reads.
    if (problem.frequency) {
        const float lambda = wavelength(*problem.frequency, problem.unit.value_or(1));
        point.subWavelengths = float(double(d.subDiameter) / double(lambda));
    }
    return point;
}

bool angleStepFits(const Problem& problem) {
    return rowsWithin(feedTableRows(problem.rimAngle, problem.angleStep), fewestTableRows,
                      tableCapacity);
}

std::size_t pointCount(const Problem& problem) {
    return std::size_t(problem.subCentre.count) * std::size_t(problem.feedPosition.count);
}

std::vector<DesignPoint> designGrid(const Problem& problem, int threads, const Progress& progress,
                                    const StopRequested& stop) {
    const std::size_t total = pointCount(problem);
    const std::size_t feeds = std::size_t(problem.feedPosition.count);
    std::vector<DesignPoint> grid(total);
    // Each point is written by exactly one worker into its own slot, so the result does
    // not depend on how the points are shared out.
    forEachIndex(
        total, threads, chunk,
        [&]() -> IndexWork {
            // std::function needs a copyable callable, hence the shared_ptr. Each worker gets its
            // own Designer, whose table is reused across that worker's points.
            auto designer = std::make_shared<Designer>(problem);
            return [&grid, &problem, designer, feeds](std::size_t p) {
                // Indices run row-major with the feed position fastest: with 4 feed positions, p =
                // 9 is sub-centre 2, feed position 1.
                grid[p] = designer->design(problem.subCentre.at(int(p / feeds)),
                                           problem.feedPosition.at(int(p % feeds)));
            };
        },
        progress, stop);
    return grid;
}

double designSeconds(const Problem& problem) {
    const RowCount rows = feedTableRows(problem.rimAngle, problem.angleStep);
    // A row count that cannot be represented is costed at tableCapacity rows, and a negative count
    // at zero rows.
    const double tableRows = rows.representable ? std::max(0, rows.rows) : tableCapacity;
    return secondsPerDesign + secondsPerTableRow * tableRows;
}

bool eligible(const Problem& problem, const DesignPoint& point) {
    // The negated comparisons also reject a NaN sub-diameter against either bound. Without a
    // frequency, the directivity and sub-wavelength limits do not apply.
    if (!point.realizable() || !std::isfinite(point.totalLoss)) return false;
    if (problem.maxSubDiameter && !(point.subDiameter <= *problem.maxSubDiameter)) return false;
    if (problem.minSubDiameter && !(point.subDiameter >= *problem.minSubDiameter)) return false;
    if (!problem.frequency) return true;
    if (!std::isfinite(point.fullDiscDirectivity)) return false;
    return !problem.minSubWavelengths || point.subWavelengths >= *problem.minSubWavelengths;
}

double score(const Problem& problem, const DesignPoint& point) {
    // bestPoint and the search both maximize this value.
    return problem.frequency ? double(point.fullDiscDirectivity) : double(point.totalLoss);
}

std::optional<std::size_t> bestPoint(const Problem& problem, const std::vector<DesignPoint>& grid) {
    std::optional<std::size_t> best;
    for (std::size_t p = 0; p < grid.size(); ++p) {
        if (!eligible(problem, grid[p])) continue;
        // The strict comparison keeps the lowest index among equal scores; a grid with no eligible
        // point gives nullopt.
        if (!best || score(problem, grid[p]) > score(problem, grid[*best])) best = p;
    }
    return best;
}

namespace {

// The search works in double over the free coordinates (an axis of one value is held)
// and designs at the floats nearest, the positions biflect would read.
class Search {
  public:
    // Only axes with more than one value are free; a held axis keeps start's value in every cost.
    // bestValue_ stays empty until evaluateStart.
    Search(const Problem& problem, const DesignPoint& start, const Objective& objective)
        : problem_(problem), designer_(problem), objective_(objective), best_(start) {
        if (problem.subCentre.count > 1) free_.push_back(0);
        if (problem.feedPosition.count > 1) free_.push_back(1);
    }

    std::size_t dimensions() const { return free_.size(); }
    const DesignPoint& best() const { return best_; }
    const std::optional<double>& bestValue() const { return bestValue_; }

    // The objective at `start`, before any search.
    void evaluateStart() {
        const FirstOrderDesign d = designer_.designInFull(best_.subCentre, best_.feedPosition);
        bestValue_ = objective_(d, best_);
    }

    std::vector<double> startVector() const {
        std::vector<double> x;
        // Built from best_, so each call starts again at the best point found so far.
        for (int c : free_) x.push_back(c == 0 ? best_.subCentre : best_.feedPosition);
        return x;
    }

    // The grid step of each free coordinate, the scale of the first simplex.
    std::vector<double> scales() const {
        std::vector<double> s;
        for (int c : free_) {
            const Axis& axis = c == 0 ? problem_.subCentre : problem_.feedPosition;
            s.push_back(std::fabs(double(axis.step)));
        }
        return s;
    }

    // Minus the objective, or infinity where the design may not be the best.
    double cost(const std::vector<double>& x) {
        float position[2] = {best_.subCentre, best_.feedPosition};
        for (std::size_t i = 0; i < free_.size(); ++i) {
            const Axis& axis = free_[i] == 0 ? problem_.subCentre : problem_.feedPosition;
            const float value = float(x[i]);
            // A float outside the axis range, or NaN, costs infinity, which the simplex treats as
            // worse than any design.
            if (!(value >= axis.low() && value <= axis.high()))
                return std::numeric_limits<double>::infinity();
            position[free_[i]] = value;
        }
        const FirstOrderDesign d = designer_.designInFull(position[0], position[1]);
        const DesignPoint point = pointOf(problem_, d);
        const std::optional<double> value = objective_(d, point);
        if (!value) return std::numeric_limits<double>::infinity();
        // Needs bestValue_ to hold a value, which refine ensures before searching. Any evaluation
        // may move best_, so the result is the best design ever evaluated, not the last simplex
        // vertex.
        if (*value > *bestValue_) best_ = point, bestValue_ = value;
        // Negated because nelderMead minimizes.
        return -*value;
    }

  private:
    const Problem& problem_;
    Designer designer_;
    // Held by reference, so the objective must outlive the Search, as it does inside refine.
    const Objective& objective_;
    DesignPoint best_;
    std::optional<double> bestValue_;
    std::vector<int> free_;  // 0 sub-centre, 1 feed position
};

// Nelder-Mead with the usual coefficients (reflection 1, expansion 2, contraction 1/2,
// shrink 1/2) from a simplex of the given scales at x.
void nelderMead(Search& search, std::vector<double> x, const std::vector<double>& scale,
                const SearchLimits& limits) {
    const double finest = limits.finest;
    const std::size_t n = x.size();
    std::vector<std::vector<double>> vertex(n + 1, x);
    // The first simplex has n + 1 vertices: x itself, and x moved by one scale along each
    // coordinate in turn.
    for (std::size_t i = 0; i < n; ++i) vertex[i + 1][i] += scale[i];
    std::vector<double> value(n + 1);
    for (std::size_t i = 0; i <= n; ++i) value[i] = search.cost(vertex[i]);
    int evaluations = int(n) + 1;

    auto along = [&](const std::vector<double>& centre, const std::vector<double>& worst,
                     double t) {
        std::vector<double> p(n);
        // Returns centre + t(worst - centre). With centre 1 and worst 3: t = -1 reflects to -1, t
        // = -2 expands to -3, t = -0.5 contracts outside to 0, and t = 0.5 contracts inside to 2.
        for (std::size_t i = 0; i < n; ++i) p[i] = centre[i] + t * (worst[i] - centre[i]);
        return p;
    };
    // The budget is checked only here, so one round's evaluations, up to n in a shrink, may carry
    // past it.
    while (evaluations < limits.nelderMeadEvaluations) {
        std::vector<std::size_t> order(n + 1);
        for (std::size_t i = 0; i <= n; ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return value[a] < value[b]; });
        // stable_sort keeps the lower index first among equal values; second is the second-worst
        // vertex.
        const std::size_t best = order.front(), worst = order.back(), second = order[n - 1];
        double size = 0;
        // size is the largest spread from the best vertex, measured in each coordinate's scale;
        // below finest the simplex has converged.
        for (std::size_t v = 0; v <= n; ++v)
            for (std::size_t i = 0; i < n; ++i)
                size = std::max(size, std::fabs(vertex[v][i] - vertex[best][i]) / scale[i]);
        if (size < finest) break;

        std::vector<double> centre(n, 0.0);
        for (std::size_t v = 0; v <= n; ++v) {
            if (v == worst) continue;
            for (std::size_t i = 0; i < n; ++i) centre[i] += vertex[v][i] / double(n);
        }
        const std::vector<double> reflected = along(centre, vertex[worst], -1);
        const double fr = search.cost(reflected);
        ++evaluations;
        if (fr < value[best]) {
            const std::vector<double> expanded = along(centre, vertex[worst], -2);
            const double fe = search.cost(expanded);
            ++evaluations;
            if (fe < fr) {
                vertex[worst] = expanded, value[worst] = fe;
            } else {
                vertex[worst] = reflected, value[worst] = fr;
            }
            continue;
        }
        if (fr < value[second]) {
            vertex[worst] = reflected, value[worst] = fr;
            continue;
        }
        // A reflection that beats the worst vertex contracts outside, toward the reflection;
        // otherwise the contraction goes inside, toward the worst vertex.
        const bool outside = fr < value[worst];
        const std::vector<double> contracted = along(centre, vertex[worst], outside ? -0.5 : 0.5);
        const double fc = search.cost(contracted);
        ++evaluations;
        if (fc < std::min(fr, value[worst])) {
            vertex[worst] = contracted, value[worst] = fc;
            continue;
        }
        // When contraction fails too, every vertex but the best moves halfway toward it.
        for (std::size_t v = 0; v <= n; ++v) {
            if (v == best) continue;
            for (std::size_t i = 0; i < n; ++i)
                vertex[v][i] = vertex[best][i] + 0.5 * (vertex[v][i] - vertex[best][i]);
            value[v] = search.cost(vertex[v]);
            ++evaluations;
        }
    }
}

// Steps along each coordinate from the best point, halving the step when none helps;
// it walks along a boundary of the region where a simplex stalls.
void compassSearch(Search& search, const std::vector<double>& scale, const SearchLimits& limits) {
    const std::size_t n = scale.size();
    // Steps are fractions of each coordinate's scale: with a scale of 0.2, the first tries are
    // +-0.1.
    double step = 0.5;
    while (step >= limits.finest) {
        bool moved = false;
        for (std::size_t i = 0; i < n && !moved; ++i) {
            for (double sign : {1.0, -1.0}) {
                const double before = *search.bestValue();
                std::vector<double> x = search.startVector();
                x[i] += sign * step * scale[i];
                search.cost(x);
                // An improvement restarts the pass from the first coordinate at the same step;
                // only a pass with no gain halves the step, so the loop ends once the step falls
                // below finest.
                if (*search.bestValue() > before) {
                    moved = true;
                    break;
                }
            }
        }
        if (!moved) step /= 2;
    }
}

}  // namespace

std::vector<RangeEdge> edgesOf(const Problem& problem, const DesignPoint& point) {
    std::vector<RangeEdge> edges;
    for (const bool feed : {false, true}) {
        const Axis& axis = feed ? problem.feedPosition : problem.subCentre;
        if (axis.count <= 1) continue;
        const double value = feed ? point.feedPosition : point.subCentre;
        // A point within 1% of a step from an axis end counts as at that edge: with a step of 0.5,
        // within 0.005.
        const double tolerance = 0.01 * std::fabs(double(axis.step));
        if (value <= double(axis.low()) + tolerance) edges.push_back({feed, false});
        if (value >= double(axis.high()) - tolerance) edges.push_back({feed, true});
    }
    return edges;
}

DesignPoint refine(const Problem& problem, const DesignPoint& start) {
    // An ineligible start comes back unchanged.
    if (!eligible(problem, start)) return start;
    // The objective refuses ineligible points, so cost gives them infinity and they never become
    // best.
    const Objective objective = [&problem](const FirstOrderDesign&, const DesignPoint& point) {
        return eligible(problem, point) ? std::optional<double>(score(problem, point))
                                        : std::nullopt;
    };
    return refine(problem, start, objective, SearchLimits{}).point;
}

Refined refine(const Problem& problem, const DesignPoint& start, const Objective& objective,
               const SearchLimits& limits) {
    Search search(problem, start, objective);
    search.evaluateStart();
    // With no free coordinate, or a start the objective refuses, the start is the result.
    if (search.dimensions() == 0 || !search.bestValue()) return {start, search.bestValue()};
    const std::vector<double> scale = search.scales();
    nelderMead(search, search.startVector(), scale, limits);
    // a fresh, smaller simplex at the best point: the first one may have collapsed
    std::vector<double> smaller = scale;
    for (double& s : smaller) s *= 0.1;
    nelderMead(search, search.startVector(), smaller, limits);
    compassSearch(search, scale, limits);
    return {search.best(), search.bestValue()};
}

}  // namespace biflect::design
