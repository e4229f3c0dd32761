// Benchmarks of the heavy paths, each at its capacity, and of a whole run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "biflect/run.h"
#include "illumination/loss_sweep.h"
#include "pattern/far_field.h"

namespace biflect {
namespace {

// The typical design with a feed table of `rows` rows and the 60-degree, -10 dB feed.
struct Design {
    explicit Design(float angleStep) {
        buildFeedTable(reflector, design, angleStep, *table);
        grid = buildApertureGrid(reflector.diameter, design.subRadius, *table);
        feed = illuminate(feedExponent(60, -10), design, *table, grid);
    }
    GeneralizedReflector reflector = makeReflector(100, 60, 1);
    DualDesign design = placeDesign(reflector, 10, 30);
    std::unique_ptr<FeedTable> table = std::make_unique<FeedTable>();
    ApertureGrid grid;
    Illumination feed;
};

constexpr float stepFor3610Rows = 0.01662512f;

void feedTable3610(benchmark::State& state) {
    Design d(stepFor3610Rows);
    for (auto _ : state) {
        benchmark::DoNotOptimize(buildFeedTable(d.reflector, d.design, stepFor3610Rows, *d.table));
        benchmark::DoNotOptimize(d.table->feedDeriv.data());
    }
}
BENCHMARK(feedTable3610);

void distribution201(benchmark::State& state) {
    Design d(10);
    for (auto _ : state) {
        d.feed.apertureVoltage = apertureDistribution(feedExponent(60, -10), d.grid);
        benchmark::DoNotOptimize(taperLoss(d.grid, d.feed.apertureVoltage));
    }
}
BENCHMARK(distribution201);

void lossSweep401(benchmark::State& state) {
    Design d(10);
    for (auto _ : state) {
        for (int j = 0; j < sweepCapacity; ++j) {
            const float q = feedExponent(float(40 + j * 0.1), -10);
            benchmark::DoNotOptimize(illuminate(q, d.design, *d.table, d.grid));
        }
    }
}
BENCHMARK(lossSweep401);

void pattern2048(benchmark::State& state) {
    Design d(10);
    const float wavelength = 0.2997925f / (10 * 0.0254f);
    for (auto _ : state) {
        const ApertureIntegral aperture = prepareIntegral(d.grid, d.feed.apertureVoltage);
        for (int j = 0; j < patternCapacity; ++j) {
            benchmark::DoNotOptimize(patternLevel(aperture, d.feed.apertureVoltage,
                                                  d.reflector.diameter, wavelength, j * 0.005f));
        }
    }
}
BENCHMARK(pattern2048);

// Whole runs, typed, in a scratch folder; the screen goes nowhere.
std::string scratchFolder() {
    static const std::string folder = [] {
        char name[] = "/tmp/biflect-bench-XXXXXX";
        if (mkdtemp(name) == nullptr || chdir(name) != 0) std::abort();
        return std::string(name);
    }();
    return folder;
}

void runTyped(benchmark::State& state, const std::string& replies) {
    scratchFolder();
    std::ostringstream screen, errors;
    for (auto _ : state) {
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
