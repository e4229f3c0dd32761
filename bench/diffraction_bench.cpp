// The typical design's diffraction analysis at 10 GHz (a subreflector 23.5 wavelengths
// across), on one thread and on two.
#include <benchmark/benchmark.h>

#include "diffraction/diffraction.h"
#include "illumination/feed_model.h"

namespace {

using namespace biflect;

void typicalAt10GHz(benchmark::State& state) {
    diffraction::Problem p;
    p.reflector = makeReflector(100, 60, 1);
    p.design = placeDesign(p.reflector, 10, 30);
    p.feedExponent = feedExponent(60, -10);
    p.wavelength = 0.2997925 / (10 * 0.0254);
    for (auto _ : state) {
        diffraction::Analysis a = diffraction::analyse(p, {}, int(state.range(0)));
        diffraction::BeamFeatures f = diffraction::beamFeatures(a, diffraction::Cut::EPlane);
        benchmark::DoNotOptimize(f);
    }
}
BENCHMARK(typicalAt10GHz)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
