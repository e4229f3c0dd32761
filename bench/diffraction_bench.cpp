// The typical design's diffraction analysis at 10 GHz (a subreflector 23.5 wavelengths
// across) with its beam's features, on one thread and on two; the analysis alone at 10
// and 40 GHz; a frequency's summary with its pattern table, as biflect-diffraction makes
// them. Each line says its estimate over the time measured (measured.h).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "budget/budget.h"
#include "design/first_order.h"
#include "diffraction/diffraction.h"
#include "geometry/placement.h"
#include "illumination/feed_model.h"
#include "measured.h"
#include "pattern/directivity.h"

namespace {

using namespace biflect;

// The typical design, lengths in inches, at `frequency` GHz.
diffraction::Problem typical(double frequency) {
    const GeneralizedReflector reflector = makeReflector(100, 60, 1);
    auto table = std::make_unique<FeedTable>();
    const design::FirstOrderDesign d =
        design::designFirstOrder({reflector, 10, 30, 60, -10, 1, std::nullopt}, *table);
    return {reflector, d.design, d.feedExponent, wavelengthInDouble(frequency, 1)};
}

void typicalAt10GHz(benchmark::State& state) {
    const diffraction::Problem p = typical(10);
    const int threads = int(state.range(0));
    const bench::Measured measured;
    for (auto _ : state) {
        diffraction::Analysis a = diffraction::analyse(p, {}, threads);
        diffraction::BeamFeatures f = diffraction::beamFeatures(a, diffraction::Cut::EPlane);
        benchmark::DoNotOptimize(f);
    }
    const diffraction::Cost cost = diffraction::estimateCost(p, {});
    measured.report(state,
                    cost.seconds(threads) + cost.patternSeconds(diffraction::featureAngles / 3),
                    threads);
}
BENCHMARK(typicalAt10GHz)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The efficiency budget of the typical design at 10 GHz with the README's mechanics (four
// struts 1.5 across to radius 40, a feed cylinder 8 across, rms errors 0.02 and 0.01), from
// its analysis: its cost beside typicalAnalysis/10, which it must stay within.
void typicalBudget(benchmark::State& state) {
    const diffraction::Problem p = typical(10);
    const diffraction::Analysis a = diffraction::analyse(p, {}, 1);
    budget::Mechanics m;
    m.struts = {4, 1.5, 40, 0};
    m.feedDiameter = 8;
    m.rmsMain = 0.02;
    m.rmsSub = 0.01;
    for (auto _ : state) {
        const budget::Budget b = budget::efficiencyBudget(p, a, m);
        benchmark::DoNotOptimize(b.gainDbi);
    }
}
BENCHMARK(typicalBudget)->Unit(benchmark::kMillisecond)->UseRealTime();

// The analysis alone on one thread, at the frequency in GHz: the goals are 40 GHz (93.9
// wavelengths across the subreflector) ten times faster than the exact sum, 300 GHz within
// 2 s and 1000 GHz within 20 s.
void typicalAnalysis(benchmark::State& state) {
    const diffraction::Problem p = typical(double(state.range(0)));
    const bench::Measured measured;
    for (auto _ : state) {
        diffraction::Analysis a = diffraction::analyse(p, {}, 1);
        benchmark::DoNotOptimize(a.directivityPo);
    }
    measured.report(state, diffraction::estimateCost(p, {}).seconds(1), 1);
}
BENCHMARK(typicalAnalysis)
    ->Arg(10)
    ->Arg(40)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same by the exact sums over every point of every ring, as before stationary phase.
void typicalExactAnalysis(benchmark::State& state) {
    const diffraction::Problem p = typical(double(state.range(0)));
    const diffraction::Sampling exact = diffraction::Sampling{}.exact();
    const bench::Measured measured;
    for (auto _ : state) {
        diffraction::Analysis a = diffraction::analyse(p, exact, 1);
        benchmark::DoNotOptimize(a.directivityPo);
    }
    measured.report(state, diffraction::estimateCost(p, exact).seconds(1), 1);
}
BENCHMARK(typicalExactAnalysis)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond)->UseRealTime();

// Stationary phase from a switch against the exact sum at the frequency, on the designs of
// the tests (which take 10 and 20 GHz; 40 GHz's exact sums are too slow under the
// sanitizers): the largest differences of the directivity, of the E- and H-plane first
// sidelobes (dB) and of the power balance; arguments the frequency in GHz and the switch.
void stationaryPhaseAgreement(benchmark::State& state) {
    const double frequency = double(state.range(0));
    diffraction::Sampling sampling;
    sampling.stationaryPhaseFrom = double(state.range(1));
    const struct {
        float k, rimAngle, subCentre, feedPosition, beamwidth;
    } designs[] = {{1, 60, 10, 30, 60},     {0.6f, 60, 10, 40, 75}, {0.8f, 60, 7.117f, 12, 60},
                   {0.6f, 40, -2, 30, 100}, {1, 60, -10, 20, 44},   {1.4f, 20, 1, 45, 60},
                   {1.4f, 60, -5, 30, 69}};
    double directivity = 0, sidelobe = 0, balance = 0;
    for (auto _ : state) {
        for (const auto& d : designs) {
            const GeneralizedReflector reflector = makeReflector(100, d.rimAngle, d.k);
            const diffraction::Problem p{
                reflector, placeDesign(reflector, d.subCentre, d.feedPosition),
                feedExponent(d.beamwidth, -10), wavelengthInDouble(frequency, 1)};
            const diffraction::Analysis fast = diffraction::analyse(p, sampling, 2);
            const diffraction::Analysis exact = diffraction::analyse(p, sampling.exact(), 2);
            directivity =
                std::max(directivity, std::fabs(fast.directivityPo - exact.directivityPo));
            balance = std::max(balance, std::fabs(fast.power.accountedFor() / fast.power.feed -
                                                  exact.power.accountedFor() / exact.power.feed));
            for (diffraction::Cut cut : {diffraction::Cut::EPlane, diffraction::Cut::HPlane})
                sidelobe = std::max(
                    sidelobe, std::fabs(diffraction::beamFeatures(fast, cut).firstSidelobeLevel -
                                        diffraction::beamFeatures(exact, cut).firstSidelobeLevel));
        }
    }
    state.counters["directivity_db"] = directivity;
    state.counters["sidelobe_db"] = sidelobe;
    state.counters["balance"] = balance;
}
BENCHMARK(stationaryPhaseAgreement)
    ->ArgsProduct({{10, 20, 40}, {10, 15, 20, 30}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One frequency of biflect-diffraction's run without its files: the summary (analysis and
// beams) and the pattern at the angles, on one thread; arguments the frequency in GHz and
// the angles of the pattern (0 to 5 degrees by 0.01, 0 to 90 by 0.01).
void typicalSummary(benchmark::State& state) {
    const double frequency = double(state.range(0));
    const int angles = int(state.range(1));
    const diffraction::Problem p = typical(frequency);
    const bench::Measured measured;
    for (auto _ : state) {
        const diffraction::FrequencySummary s = diffraction::summariseFrequency(p, frequency, 1, 1);
        double sum = 0;
        for (int i = 0; i < angles; ++i) sum += diffraction::patternAt(s.analysis, 0.01 * i).go;
        benchmark::DoNotOptimize(sum);
    }
    const diffraction::RunCost cost =
        diffraction::estimateRun(p, {frequency}, 1, 1, {double(angles), 0});
    measured.report(state, cost.seconds, 1);
}
BENCHMARK(typicalSummary)
    ->Args({5, 501})
    ->Args({10, 501})
    ->Args({10, 9001})
    ->Args({40, 501})
    ->Args({40, 9001})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
