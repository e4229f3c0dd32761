// The typical design's diffraction analysis at 10 GHz (a subreflector 23.5 wavelengths
// across) with its beam's features, on one thread and on two; the analysis alone at 10
// and 40 GHz.
#include <benchmark/benchmark.h>

#include <memory>

#include "design/first_order.h"
#include "diffraction/diffraction.h"
#include "pattern/directivity.h"

namespace {

using namespace biflect;

void typicalAt10GHz(benchmark::State& state) {
    const GeneralizedReflector reflector = makeReflector(100, 60, 1);
    auto table = std::make_unique<FeedTable>();
    const design::FirstOrderDesign d =
        design::designFirstOrder({reflector, 10, 30, 60, -10, 1, std::nullopt}, *table);
    const diffraction::Problem p{reflector, d.design, d.feedExponent, wavelengthInDouble(10, 1)};
    for (auto _ : state) {
        diffraction::Analysis a = diffraction::analyse(p, {}, int(state.range(0)));
        diffraction::BeamFeatures f = diffraction::beamFeatures(a, diffraction::Cut::EPlane);
        benchmark::DoNotOptimize(f);
    }
}
BENCHMARK(typicalAt10GHz)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The analysis alone on one thread, at the frequency in GHz: the goals are 20 ms at 10 GHz
// and 0.5 s at 40 GHz (93.9 wavelengths across the subreflector).
void typicalAnalysis(benchmark::State& state) {
    const GeneralizedReflector reflector = makeReflector(100, 60, 1);
    auto table = std::make_unique<FeedTable>();
    const design::FirstOrderDesign d =
        design::designFirstOrder({reflector, 10, 30, 60, -10, 1, std::nullopt}, *table);
    const diffraction::Problem p{reflector, d.design, d.feedExponent,
                                 wavelengthInDouble(double(state.range(0)), 1)};
    for (auto _ : state) {
        diffraction::Analysis a = diffraction::analyse(p, {}, 1);
        benchmark::DoNotOptimize(a.directivityPo);
    }
}
BENCHMARK(typicalAnalysis)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
