// Designs per second of biflect-explore: one design, and the 201 x 201 grid of the
// typical reflector at 1 deg steps on one thread and on two; with a frequency, the
// physical-optics map of the README's plane, the refinement by physical optics, a whole
// exploration, and the estimate of a map too long to make. Lines with an estimate say it
// over the time measured (measured.h).
#include <benchmark/benchmark.h>

#include "design/diffraction_search.h"
#include "design/search.h"
#include "measured.h"

namespace biflect::design {
namespace {

Problem typicalPlane() {
    Problem p;
    p.diameter = 100;
    p.rimAngle = 60;
    p.k = 1;
    p.subCentre = {-20, 20, 0.2f, 0};
    p.feedPosition = {5, 45, 0.2f, 0};
    countAxis(p.subCentre);
    countAxis(p.feedPosition);
    p.beamwidth = 60;
    p.level = -10;
    p.angleStep = 1;
    return p;
}

void oneDesign(benchmark::State& state) {
    const Problem p = typicalPlane();
    Designer designer(p);
    for (auto _ : state) benchmark::DoNotOptimize(designer.design(10, 30));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(oneDesign);

// The grid at the angle step in hundredths of a degree (1 deg: 61 table rows; 0.1 deg:
// 601) on `threads` threads.
void grid201x201(benchmark::State& state) {
    Problem p = typicalPlane();
    p.angleStep = float(state.range(1)) / 100;
    const int threads = int(state.range(0));
    const bench::Measured measured;
    for (auto _ : state) benchmark::DoNotOptimize(designGrid(p, threads).data());
    state.SetItemsProcessed(state.iterations() * std::int64_t(pointCount(p)));
    state.SetLabel(std::to_string(pointCount(p)) + " designs");
    measured.report(state, double(pointCount(p)) * designSeconds(p) / threads, threads);
}
BENCHMARK(grid201x201)
    ->Args({1, 100})
    ->Args({2, 100})
    ->Args({1, 10})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void refineTypical(benchmark::State& state) {
    const Problem p = typicalPlane();
    Designer designer(p);
    const DesignPoint start = designer.design(1.6f, 5);
    const bench::Measured measured;
    for (auto _ : state) benchmark::DoNotOptimize(refine(p, start));
    measured.report(state, typicalRefinementDesigns * designSeconds(p), 1);
}
BENCHMARK(refineTypical)->Unit(benchmark::kMillisecond);

// The README's plane (sub-centres -20 to 20, feed positions 5 to 60, steps of 1) at 10 GHz
// with the default floor of 10 wavelengths.
Problem typicalAt10GHz() {
    Problem p = typicalPlane();
    p.subCentre = {-20, 20, 1, 0};
    p.feedPosition = {5, 60, 1, 0};
    countAxis(p.subCentre);
    countAxis(p.feedPosition);
    p.frequency = 10;
    p.unit = 1;
    p.minSubWavelengths = 10;
    return p;
}

// The 21 x 21 map on two threads (its goal: 30 s).
void poMap21x21(benchmark::State& state) {
    const Problem p = typicalAt10GHz();
    const bench::Measured measured;
    for (auto _ : state) {
        const DiffractionMap map = planMap(p, 21, 2);
        benchmark::DoNotOptimize(analyseMap(map, 2).data());
    }
    const ExplorationCost cost = estimateExploration(p, 21, 2);
    measured.report(state, cost.planning + cost.map, 2);
}
BENCHMARK(poMap21x21)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// From the GO refined best, analyses on two threads (its goal: 10 s).
void poRefineTypical(benchmark::State& state) {
    const Problem p = typicalAt10GHz();
    const std::vector<DesignPoint> grid = designGrid(p, 2);
    const DesignPoint start = refine(p, grid[*bestPoint(p, grid)]);
    int analyses = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(refineByDiffraction(p, start, 2, [&](int n) { analyses = n; }));
    state.SetLabel(std::to_string(analyses) + " analyses");
}
BENCHMARK(poRefineTypical)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// What biflect-explore computes for the README's plane at 10 GHz with its 21 x 21 map, on
// one thread: the grid, its refinement, the map, and the refinement by physical optics
// from the GO refined best and the map's peaks.
void exploreTypical(benchmark::State& state) {
    const Problem p = typicalAt10GHz();
    int analyses = 0;
    const bench::Measured measured;
    for (auto _ : state) {
        const std::vector<DesignPoint> grid = designGrid(p, 1);
        const DesignPoint start = refine(p, grid[*bestPoint(p, grid)]);
        const std::vector<DiffractionPoint> map = analyseMap(planMap(p, 21, 1), 1);
        benchmark::DoNotOptimize(
            refineByDiffraction(p, start, map, 1, [&](int n) { analyses = n; }));
    }
    state.SetLabel(std::to_string(analyses) + " analyses refining");
    measured.report(state, estimateExploration(p, 21, 1).seconds(), 1);
}
BENCHMARK(exploreTypical)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The estimate of a map that is refused: 201 x 201 designs of the plane at 0.2 and 0.25
// steps at 40 GHz, which would take hours. Its goal: well under a second.
void estimateLongMap(benchmark::State& state) {
    Problem p = typicalAt10GHz();
    p.subCentre = {-20, 20, 0.2f, 0};
    p.feedPosition = {5, 60, 0.25f, 0};
    countAxis(p.subCentre);
    countAxis(p.feedPosition);
    p.frequency = 40;
    double seconds = 0;
    for (auto _ : state) seconds = estimateExploration(p, mostMapValues, 2).seconds();
    state.SetLabel("estimate " + biflect::diffraction::durationText(seconds) + " on 2 threads");
}
BENCHMARK(estimateLongMap)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace biflect::design

BENCHMARK_MAIN();
