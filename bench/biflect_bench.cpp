// Benchmarks of the heavy paths, each at its capacity, and of a whole run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "biflect/run.h"
#include "design/first_order.h"
#include "illumination/loss_sweep.h"
#include "pattern/directivity.h"
#include "pattern/far_field.h"

namespace biflect {
namespace {

// The typical design at this angle step with the 60-degree, -10 dB feed at 10 GHz.
struct Design {
    // The first-order design runs in the initialiser of `first` and reads `reflector` and
    // `*table`. Members are built in declaration order, so those two must stay declared above
    // `first`.
    explicit Design(float angleStep)
        : first(design::designFirstOrder({reflector, 10, 30, 60, -10, angleStep, wavelength(10, 1)},
                                         *table)) {}
    GeneralizedReflector reflector = makeReflector(100, 60, 1);
    // The table lives on the heap and belongs to this Design. feedTable3610 rebuilds it in place
    // on every iteration.
    std::unique_ptr<FeedTable> table = std::make_unique<FeedTable>();
    design::FirstOrderDesign first;
    // These three are references into `first`. They live only as long as this Design, and a write
    // through `feed` changes `first.illumination` itself.
    const DualDesign& design = first.design;
    const ApertureGrid& grid = first.grid;
    Illumination& feed = first.illumination;
};

constexpr float stepFor3610Rows = 0.01662512f;

void feedTable3610(benchmark::State& state) {
    // The design is made once, outside the timed loop, so each iteration times only the table
    // build at the same step.
    Design d(stepFor3610Rows);
    for (auto _ : state) {
        // buildFeedTable overwrites `*d.table` on each pass. Keeping `feedDeriv`'s data alive
        // stops the rebuilt table from being optimised away.
        benchmark::DoNotOptimize(buildFeedTable(d.reflector, d.design, stepFor3610Rows, *d.table));
        benchmark::DoNotOptimize(d.table->feedDeriv.data());
    }
}
BENCHMARK(feedTable3610);

void distribution201(benchmark::State& state) {
    Design d(10);
    for (auto _ : state) {
        // The distribution is stored back into the illumination before taperLoss reads it, so both
        // steps are timed together.
        d.feed.apertureVoltage = apertureDistribution(feedExponent(60, -10), d.grid);
        benchmark::DoNotOptimize(taperLoss(d.grid, d.feed.apertureVoltage));
    }
}
BENCHMARK(distribution201);

void lossSweep401(benchmark::State& state) {
    Design d(10);
    for (auto _ : state) {
        for (int j = 0; j < sweepCapacity; ++j) {
            // The sweep's beamwidths go from 40 in steps of 0.1, so j = 3 gives 40.3. The sum is
            // worked in double and then narrowed to float.
            const float q = feedExponent(float(40 + j * 0.1), -10);
            benchmark::DoNotOptimize(illuminate(q, d.design, *d.table, d.grid));
        }
    }
}
BENCHMARK(lossSweep401);

void pattern2048(benchmark::State& state) {
    Design d(10);
    const float lambda = wavelength(10, 1);
    for (auto _ : state) {
        // The integral is prepared inside the timed loop, once for each set of patternCapacity
        // angles. Those angles step by 0.005, so j = 2 is 0.01.
        const ApertureIntegral aperture = prepareIntegral(d.grid, d.feed.apertureVoltage);
        for (int j = 0; j < patternCapacity; ++j) {
            benchmark::DoNotOptimize(patternLevel(aperture, d.feed.apertureVoltage,
                                                  d.reflector.diameter, lambda, j * 0.005f));
        }
    }
}
BENCHMARK(pattern2048);

// Whole runs, typed, in a scratch folder; the screen goes nowhere.
std::string scratchFolder() {
    // This static local is initialised once per process, so every benchmark shares one folder.
    // mkdtemp fills in the X's in place, and a failure to make or enter the folder aborts the run.
    static const std::string folder = [] {
        char name[] = "/tmp/biflect-bench-XXXXXX";
        if (mkdtemp(name) == nullptr || chdir(name) != 0) std::abort();
        return std::string(name);
    }();
    return folder;
}

void runTyped(benchmark::State& state, const std::string& replies) {
    // This call is made for its side effect: the working directory must be the scratch folder
    // before any run writes its files.
    scratchFolder();
    std::ostringstream screen, errors;
    for (auto _ : state) {
        // Each iteration needs a fresh keyboard because the previous run used up its replies. The
        // screen is emptied so it does not grow across iterations, while `errors` keeps
        // accumulating.
        std::istringstream keyboard(replies);
        screen.str("");
        benchmark::DoNotOptimize(runBiflect(keyboard, screen, errors));
    }
}

void heavyRun(benchmark::State& state) {
    // examples/heavy.ans, typed: every heavy path at its capacity.
    runTyped(state,
             "n\n100 60\n1\n0\n10\n30\n0.01662512\n6\ny\nheavy_sub.tic\nheavy_main.tic\ny\n1\n-10\n"
             "40 80 0.1\nn\ny\n60 -10\ny\n10\n1\n0 10.235 0.005\ny\nn\nn\n4\n");
}
BENCHMARK(heavyRun)->Unit(benchmark::kMillisecond);

void startUpToFirstPrompt(benchmark::State& state) {
    // Ends at the first reply after the title: run state, report file, two prompts.
    runTyped(state, "n\n");
}
BENCHMARK(startUpToFirstPrompt)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace biflect

BENCHMARK_MAIN();
