// Designs per second of biflect-explore: one design, and the 201 x 201 grid of the
// typical reflector at 1 deg steps on one thread and on two.
#include <benchmark/benchmark.h>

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

}  // namespace
}  // namespace biflect::design

BENCHMARK_MAIN();
