// The ratio of an estimate to the time a benchmark measured, as counters of its line:
// est/wall against the wall-clock time of an iteration, est/cpu against the process's CPU
// time of an iteration over the threads it ran: the wall-clock time on cores of its own,
// which a loaded machine does not give, for work shared evenly over the threads.
#pragma once

#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>

namespace biflect::bench {

class Measured {
  public:
    Measured() : wall_(std::chrono::steady_clock::now()), cpu_(cpuNow()) {}

    // Sets the counters for `estimate` seconds an iteration on `threads` threads.
    void report(benchmark::State& state, double estimate, int threads) const {
        const double iterations = double(state.iterations());
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_).count() /
            iterations;
        const double cpu = (cpuNow() - cpu_) / iterations / threads;
        state.counters["estimate_s"] = estimate;
        state.counters["est/wall"] = estimate / wall;
        state.counters["est/cpu"] = estimate / cpu;
    }

  private:
    static double cpuNow() {
        timespec t;
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
    }
    std::chrono::steady_clock::time_point wall_;
    double cpu_;
};

}  // namespace biflect::bench
