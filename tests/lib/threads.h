// What the tests of threaded calls share: the threads the process runs, a process limit
// on thread starts, and a stop request that comes after a number of questions.
#pragma once

#include <dirent.h>

#include <atomic>
#include <chrono>
#include <cstddef>

#include "numeric/parallel.h"

namespace biflect::testing {

// Threads of this process now, from the kernel's own list (/proc/self/task).
inline int runningThreads() {
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return -1;
    int count = 0;
    while (const dirent* entry = readdir(tasks))
        if (entry->d_name[0] != '.') ++count;
    closedir(tasks);
    return count;
}

// Thread starts fail after `starts` more, as under a process limit, while this lives.
class ThreadLimit {
  public:
    explicit ThreadLimit(int starts) { failThreadStartsAfter(starts); }
    ~ThreadLimit() { failThreadStartsAfter(-1); }
    ThreadLimit(const ThreadLimit&) = delete;
    ThreadLimit& operator=(const ThreadLimit&) = delete;
};

// A stop request that says yes from its `after`-th question on, and remembers when it
// first did; safe to ask from any thread.
class StopAfter {
  public:
    using Clock = std::chrono::steady_clock;
    explicit StopAfter(int after) : after_(after) {}

    StopRequested request() {
        return [this] {
            if (asked_.fetch_add(1) + 1 < after_) return false;
            bool expected = false;
            if (said_.compare_exchange_strong(expected, true)) saidAt_ = Clock::now();
            return true;
        };
    }
    bool said() const { return said_.load(); }
    // Seconds from the first yes to now.
    double secondsSinceStop() const {
        return std::chrono::duration<double>(Clock::now() - saidAt_).count();
    }

  private:
    const int after_;
    std::atomic<int> asked_{0};
    std::atomic<bool> said_{false};
    Clock::time_point saidAt_;
};

}  // namespace biflect::testing
