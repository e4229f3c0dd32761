// Benchmarks of the heavy paths, each at its capacity, and of a whole run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "driver/rows.h"
#include "driver/run.h"
#include "illumination/loss_sweeps.h"
#include "pattern/far_field.h"

namespace biflect {
namespace {

// The typical design with a feed table of `rows` rows and the 60-degree, -10 dB feed.
struct Design {
    explicit Design(float angleStep) {
        design.subCentre = 10;
        design.feedPosition = 30;
        computeEdge(reflector, design);
        const RowCount count = countRows(0, reflector.thetaMax, angleStep, 1.2f);
        fillFeedTable(reflector, design, angleStep, count.rows, *table);
        fitFeedSpline(design, *table);
        buildApertureGrid(reflector.diameter, design.subRadius, *table, *grid);
        apertureDistribution(PATEXP(60, -10, 1), *grid, *feed);
    }
    GeneralizedReflector reflector{100, 60, 1, originToVertexOf(100, 60, 1)};
    DualDesign design;
    std::unique_ptr<FeedTable> table = std::make_unique<FeedTable>();
    std::unique_ptr<ApertureGrid> grid = std::make_unique<ApertureGrid>();
    std::unique_ptr<Illumination> feed = std::make_unique<Illumination>();
};

constexpr float stepFor3610Rows = 0.01662512f;

void feedTable3610(benchmark::State& state) {
    Design d(stepFor3610Rows);
    for (auto _ : state) {
        fillFeedTable(d.reflector, d.design, stepFor3610Rows, tableCapacity, *d.table);
        fitFeedSpline(d.design, *d.table);
        for (int j = 0; j < tableCapacity; ++j) {
            float angle = 0;
            feedAngleAt(*d.table, d.table->apertureRadius[j], angle, d.table->feedDeriv[j]);
        }
        benchmark::DoNotOptimize(d.table->feedDeriv.data());
    }
}
BENCHMARK(feedTable3610);

void distribution201(benchmark::State& state) {
    Design d(10);
    for (auto _ : state) {
        apertureDistribution(PATEXP(60, -10, 1), *d.grid, *d.feed);
        benchmark::DoNotOptimize(
            TAPERL(d.grid->gridRadius.data(), d.feed->apertureVoltage.data(), gridSize));
    }
}
BENCHMARK(distribution201);

void lossSweep401(benchmark::State& state) {
    Design d(10);
    for (auto _ : state) {
        for (int j = 0; j < sweepCapacity; ++j) {
            const float q = PATEXP(float(40 + j * 0.1), -10, 1);
            benchmark::DoNotOptimize(
                spilloverLossOf(q, d.table->innerFeedAngle, d.design.edgeAngle));
            apertureDistribution(q, *d.grid, *d.feed);
            benchmark::DoNotOptimize(
                TAPERL(d.grid->gridRadius.data(), d.feed->apertureVoltage.data(), gridSize));
        }
    }
}
BENCHMARK(lossSweep401);

void pattern2048(benchmark::State& state) {
    Design d(10);
    const float wavelength = 0.2997925f / (10 * 0.0254f);
    for (auto _ : state) {
        ApertureIntegral aperture;
        prepareIntegral(*d.grid, *d.feed, aperture);
        for (int j = 0; j < patternCapacity; ++j) {
            benchmark::DoNotOptimize(
                patternLevel(aperture, *d.feed, d.reflector.diameter, wavelength, j * 0.005f));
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
