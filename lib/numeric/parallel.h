// Work shared out over threads: the design grid, the physical-optics map, the sums of one
// analysis. The lowest library holds it, so that every long loop above stops, reports and
// survives a thread that cannot start in the same way.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>

namespace biflect {

// Thrown by a call whose stop request came before its work was done. Every thread the
// call started has been joined by then, and its results are discarded.
class Interrupted : public std::exception {
  public:
    const char* what() const noexcept override { return "interrupted"; }
};

// Asked whether to stop, from any of a call's threads (so it must be quick and safe to call
// concurrently, such as the load of an atomic flag): between pieces of work, and by the
// waiting calling thread at least ten times a second. True once is enough: the call stops
// taking work, joins its threads and throws Interrupted. Empty: never stop.
using StopRequested = std::function<bool()>;

// Indices done so far and the total, called from the calling thread.
using Progress = std::function<void(std::size_t done, std::size_t total)>;

// The work of one thread: called with each index that thread takes.
using IndexWork = std::function<void(std::size_t index)>;

// The machine's hardware threads (std::thread::hardware_concurrency), 1 when it cannot say.
int hardwareThreads();

// The threads a run asked for `requested` starts (0 or less: one per hardware thread),
// never more than the machine has hardware threads, and at least 1: more threads than
// cores only share the cores, and the estimates of a run's time count the threads that run.
int threadsToRun(int requested);

// Calls each worker's own work (`makeWork` is called once per worker, so that it may own
// what it needs, such as a large table) with every index of [0, total) exactly once, taken
// `chunk` at a time in increasing order, on `threads` threads (at least 1). One thread is
// the calling thread's own; more are started beside a calling thread that waits, reports
// progress every tenth of a second and once at the end, and polls `stop`.
//
// A thread the system will not start (std::system_error, as under a process limit) is
// not waited for: the indices go to the threads that did start, or to the calling thread
// alone. An exception in any worker stops the others from taking work; once every thread
// is joined, the first one is rethrown (Interrupted when the stop came first). No thread
// outlives the call, whatever it throws.
void forEachIndex(std::size_t total, int threads, std::size_t chunk,
                  const std::function<IndexWork()>& makeWork, const Progress& progress,
                  const StopRequested& stop = {});

// For tests only: after `starts` more threads have started, every start fails as the
// system's does under a process limit (std::system_error); a negative count lifts it.
void failThreadStartsAfter(int starts);

}  // namespace biflect
