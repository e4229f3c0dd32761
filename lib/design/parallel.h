// Work shared out over threads, for the grid and the physical-optics map alike.
#pragma once

#include <cstddef>
#include <functional>

namespace biflect::design {

// Indices done so far and the total, called from the calling thread.
using Progress = std::function<void(std::size_t done, std::size_t total)>;

// The work of one thread: called with each index that thread takes.
using IndexWork = std::function<void(std::size_t index)>;

// Calls, on `threads` workers (at least 1), each worker's own work (`makeWork` is called
// once per thread, so that it may own what it needs, such as a large table) with every
// index of [0, total) exactly once, taken `chunk` at a time in increasing order. Reports
// progress every tenth of a second and once at the end.
void forEachIndex(std::size_t total, int threads, std::size_t chunk,
                  const std::function<IndexWork()>& makeWork, const Progress& progress);

}  // namespace biflect::design
