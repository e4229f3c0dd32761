/*
 * Spreads an index range over threads. Each thread pulls fixed-size chunks from a shared atomic
 * counter and runs work that makeWork built in that thread. The calling thread only waits: it
 * reports progress each time it wakes, every 100 ms or when the last chunk finishes, and then
 * joins the workers.
 */
#include "design/parallel.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace biflect::design {

void forEachIndex(std::size_t total, int threads, std::size_t chunk,
                  const std::function<IndexWork()>& makeWork, const Progress& progress) {
    chunk = std::max<std::size_t>(1, chunk);
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::mutex mutex;
    std::condition_variable finished;

    auto worker = [&] {
        const IndexWork work = makeWork();
        for (;;) {
            const std::size_t first = next.fetch_add(chunk);
            if (first >= total) break;
            const std::size_t last = std::min(total, first + chunk);
            for (std::size_t i = first; i < last; ++i) work(i);
            // fetch_add returns the count before this chunk, so exactly one worker sees the sum
            // reach total. It notifies under the mutex, so the waiter cannot miss the wake-up
            // between its check and its wait.
            if (done.fetch_add(last - first) + (last - first) == total) {
                std::lock_guard<std::mutex> lock(mutex);
                finished.notify_all();
            }
        }
    };
    std::vector<std::thread> workers;
    for (int t = 0; t < std::max(1, threads); ++t) workers.emplace_back(worker);
    if (progress) {
        std::unique_lock<std::mutex> lock(mutex);
        while (done.load() < total) {
            progress(done.load(), total);
            finished.wait_for(lock, std::chrono::milliseconds(100));
        }
        progress(total, total);
    }
    for (std::thread& t : workers) t.join();
}

}  // namespace biflect::design
