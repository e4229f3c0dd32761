// Designs per second of biflect-explore: one design, and the 201 x 201 grid of the
// typical reflector at 1 deg steps on one thread and on two; with a frequency, the
// physical-optics map of the README's plane and the refinement by physical optics.
#include <benchmark/benchmark.h>

#include "design/diffraction_search.h"
#include "design/search.h"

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

void grid201x201(benchmark::State& state) {
    const Problem p = typicalPlane();
    for (auto _ : state) benchmark::DoNotOptimize(designGrid(p, int(state.range(0))).data());
    state.SetItemsProcessed(state.iterations() * std::int64_t(pointCount(p)));
    state.SetLabel(std::to_string(pointCount(p)) + " designs");
}
BENCHMARK(grid201x201)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void refineTypical(benchmark::State& state) {
    const Problem p = typicalPlane();
    Designer designer(p);
    const DesignPoint start = designer.design(1.6f, 5);
    for (auto _ : state) benchmark::DoNotOptimize(refine(p, start));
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
    for (auto _ : state) {
        const DiffractionMap map = planMap(p, 21, 2);
        benchmark::DoNotOptimize(analyseMap(map, 2).data());
    }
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

}  // namespace
}  // namespace biflect::design

BENCHMARK_MAIN();
