#include "numeric/parallel.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace biflect {
namespace {

// The tests' stand-in for a process limit: starts left before they fail, negative for none.
std::atomic<int> startsLeft{-1};

std::thread startThread(const std::function<void()>& body) {
    int left = startsLeft.load();
    while (left >= 0) {
        if (left == 0)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                                    "thread not started");
        if (startsLeft.compare_exchange_weak(left, left - 1)) break;
    }
    return std::thread(body);
}

using Clock = std::chrono::steady_clock;
constexpr auto reportInterval = std::chrono::milliseconds(100);

// What the threads of one call share.
class Shared {
  public:
    Shared(std::size_t total, std::size_t chunk, const std::function<IndexWork()>& makeWork,
           const StopRequested& stop)
        : total_(total), chunk_(chunk), makeWork_(makeWork), stop_(stop) {}

    // Takes chunks until none is left or the call halts; `between` after each chunk.
    void work(const std::function<void()>& between) {
        const IndexWork work = makeWork_();
        for (;;) {
            if (halted()) return;
            const std::size_t first = next_.fetch_add(chunk_);
            if (first >= total_) return;
            const std::size_t last = std::min(total_, first + chunk_);
            for (std::size_t i = first; i < last; ++i) {
                if (halted()) return;
                work(i);
                done_.fetch_add(1);
            }
            if (between) between();
        }
    }

    // Whether to stop taking work: a failure, a stop request (asked here), the caller
    // unwinding.
    bool halted() {
        if (halt_.load()) return true;
        if (stop_ && stop_()) {
            stopped_.store(true);
            halt_.store(true);
        }
        return halt_.load();
    }

    void halt() { halt_.store(true); }

    // A worker's exception: the first is kept, and the others stop.
    void fail(std::exception_ptr error) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!failure_) failure_ = error;
        halt_.store(true);
    }

    std::size_t done() const { return done_.load(); }
    std::mutex& mutex() { return mutex_; }
    std::condition_variable& changed() { return changed_; }
    int running = 0;  // workers started and not finished, under the mutex

    // After every thread is joined: the first failure, or Interrupted for a stop that
    // came before the work was done.
    void rethrow() const {
        if (failure_) std::rethrow_exception(failure_);
        if (stopped_.load() && done_.load() < total_) throw Interrupted();
    }

  private:
    const std::size_t total_, chunk_;
    const std::function<IndexWork()>& makeWork_;
    const StopRequested& stop_;
    std::atomic<std::size_t> next_{0}, done_{0};
    std::atomic<bool> halt_{false}, stopped_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::exception_ptr failure_;
};

// Joins every thread still joinable, after telling them to stop: no thread is destroyed
// joinable when the caller's progress throws.
struct JoinAll {
    Shared& shared;
    std::vector<std::thread>& threads;
    ~JoinAll() {
        for (std::thread& t : threads) {
            if (!t.joinable()) continue;
            shared.halt();
            t.join();
        }
    }
};

}  // namespace

int hardwareThreads() {
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

int threadsToRun(int requested) {
    const int hardware = hardwareThreads();
    return requested <= 0 ? hardware : std::min(requested, hardware);
}

void failThreadStartsAfter(int starts) {
    startsLeft.store(starts < 0 ? -1 : starts);
}

void forEachIndex(std::size_t total, int threads, std::size_t chunk,
                  const std::function<IndexWork()>& makeWork, const Progress& progress,
                  const StopRequested& stop) {
    chunk = std::max<std::size_t>(1, chunk);
    const std::size_t chunks = (total + chunk - 1) / chunk;
    threads = int(std::min<std::size_t>(std::size_t(std::max(1, threads)), chunks));
    Shared shared(total, chunk, makeWork, stop);

    std::vector<std::thread> workers;
    JoinAll joinAll{shared, workers};
    if (threads > 1) {
        workers.reserve(std::size_t(threads));
        const std::function<void()> worker = [&shared] {
            try {
                shared.work({});
            } catch (...) {
                shared.fail(std::current_exception());
            }
            std::lock_guard<std::mutex> lock(shared.mutex());
            --shared.running;
            shared.changed().notify_all();
        };
        for (int t = 0; t < threads; ++t) {
            std::lock_guard<std::mutex> lock(shared.mutex());
            try {
                workers.push_back(startThread(worker));
                ++shared.running;
            } catch (const std::system_error&) {
                break;  // the threads that started share the work
            }
        }
    }

    if (workers.empty()) {
        // the calling thread alone, reporting between chunks
        auto reported = Clock::now();
        shared.work([&] {
            if (!progress || Clock::now() - reported < reportInterval) return;
            progress(shared.done(), total);
            reported = Clock::now();
        });
    } else {
        std::unique_lock<std::mutex> lock(shared.mutex());
        while (shared.running > 0) {
            lock.unlock();
            if (progress) progress(shared.done(), total);
            shared.halted();  // polls the stop request
            lock.lock();
            shared.changed().wait_for(lock, reportInterval, [&] { return shared.running == 0; });
        }
        lock.unlock();
        for (std::thread& t : workers) t.join();
    }
    shared.rethrow();
    if (progress) progress(total, total);
}

}  // namespace biflect
