#include "numeric/parallel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "threads.h"

namespace biflect {
namespace {

using testing::runningThreads;
using testing::StopAfter;
using testing::ThreadLimit;

// Every index's visits, and the works alive: a work lives on its thread, so none alive
// after the call means no thread of it runs on.
struct Visits {
    explicit Visits(std::size_t total) : count(total) {}
    std::vector<std::atomic<int>> count;
    std::atomic<int> works{0};
    std::atomic<int> made{0};

    std::function<IndexWork()> maker(std::chrono::microseconds pause = {}) {
        return [this, pause]() -> IndexWork {
            ++made;
            ++works;
            std::shared_ptr<int> alive(nullptr, [this](int*) { --works; });
            return [this, pause, alive](std::size_t i) {
                if (pause.count() > 0) std::this_thread::sleep_for(pause);
                ++count[i];
            };
        };
    }
    bool eachOnce() const {
        return std::all_of(count.begin(), count.end(), [](const auto& c) { return c == 1; });
    }
};

TEST(Parallel, ThreadsToRunNeverExceedTheHardwareThreads) {
    const int hardware = int(std::max(1u, std::thread::hardware_concurrency()));
    EXPECT_EQ(hardware, hardwareThreads());
    const struct {
        int requested, expected;
    } cases[] = {
        {0, hardware},
        {-3, hardware},
        {1, 1},
        {hardware, hardware},
        {hardware + 1, hardware},
        {256, hardware},
        {64, std::min(64, hardware)},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, threadsToRun(c.requested)) << c.requested;
}

// A process limit lets some threads start, or none: the indices go to those that did, or to
// the calling thread, each exactly once, and progress still ends at the total.
TEST(Parallel, ThreadsThatCannotStartLeaveTheWorkToTheOthers) {
    const struct {
        int threads, starts;
    } cases[] = {{4, 0}, {4, 1}, {4, 3}, {2, 1}, {2, 0}, {1, 0}, {8, 2}};
    for (const auto& c : cases) {
        const int before = runningThreads();
        Visits visits(1000);
        std::size_t last = 0;
        {
            ThreadLimit limit(c.starts);
            forEachIndex(1000, c.threads, 7, visits.maker(),
                         [&](std::size_t done, std::size_t) { last = done; });
        }
        EXPECT_TRUE(visits.eachOnce()) << c.threads << " threads, " << c.starts << " starts";
        EXPECT_EQ(1000u, last);
        EXPECT_EQ(std::max(1, std::min(c.threads == 1 ? 1 : c.starts, c.threads)),
                  visits.made.load());
        EXPECT_EQ(0, visits.works.load());
        EXPECT_EQ(before, runningThreads());
    }
}

// An exception in one worker stops the others; it reaches the caller once every thread is
// joined, not std::terminate.
TEST(Parallel, AWorkerExceptionReachesTheCallerAfterEveryThreadIsJoined) {
    for (int threads : {1, 2, 4}) {
        const int before = runningThreads();
        std::atomic<int> works{0};
        auto makeWork = [&]() -> IndexWork {
            ++works;
            std::shared_ptr<int> alive(nullptr, [&](int*) { --works; });
            return [alive](std::size_t i) {
                if (i == 50) throw std::runtime_error("index 50");
            };
        };
        try {
            forEachIndex(10000, threads, 1, makeWork, {});
            ADD_FAILURE() << "no exception on " << threads << " threads";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ("index 50", e.what());
        }
        EXPECT_EQ(0, works.load());
        EXPECT_EQ(before, runningThreads());
    }
}

TEST(Parallel, AProgressThatThrowsLeavesNoThreadRunning) {
    const int before = runningThreads();
    Visits visits(400);
    EXPECT_THROW(forEachIndex(400, 3, 1, visits.maker(std::chrono::microseconds(500)),
                              [](std::size_t, std::size_t) { throw std::runtime_error("bar"); }),
                 std::runtime_error);
    EXPECT_EQ(0, visits.works.load());
    EXPECT_EQ(before, runningThreads());
}

// Indices of a millisecond each, 20 s of them on one thread: a stop after a few questions
// ends the call with Interrupted within a fraction of a second, no thread left.
TEST(Parallel, AStopRequestEndsTheCallPromptly) {
    for (int threads : {1, 2, 4}) {
        const int before = runningThreads();
        Visits visits(20000);
        StopAfter stop(5);
        EXPECT_THROW(forEachIndex(20000, threads, 1, visits.maker(std::chrono::milliseconds(1)), {},
                                  stop.request()),
                     Interrupted)
            << threads << " threads";
        EXPECT_LT(stop.secondsSinceStop(), 0.5) << threads << " threads";
        EXPECT_EQ(0, visits.works.load());
        EXPECT_EQ(before, runningThreads());
        int visited = 0;
        for (const auto& c : visits.count) visited += c;
        EXPECT_LT(visited, 1000) << threads << " threads";
    }
}

// While the workers are busy with long indices the calling thread asks every tenth of a
// second; a stop that never comes leaves the work whole.
TEST(Parallel, TheWaitingCallerAsksTenTimesASecond) {
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> fromCaller{0};
    Visits visits(2);
    forEachIndex(2, 2, 1, visits.maker(std::chrono::milliseconds(600)), {}, [&] {
        if (std::this_thread::get_id() == caller) ++fromCaller;
        return false;
    });
    EXPECT_TRUE(visits.eachOnce());
    // 600 ms at 100 ms: 6 or 7 questions on an idle machine
    EXPECT_GE(fromCaller.load(), 3);
}

TEST(Parallel, AStopAfterTheLastIndexChangesNothing) {
    for (int threads : {1, 3}) {
        Visits visits(10);
        forEachIndex(10, threads, 1, visits.maker(), {}, [&] {
            int visited = 0;
            for (const auto& c : visits.count) visited += c;
            return visited == 10;
        });
        EXPECT_TRUE(visits.eachOnce()) << threads << " threads";
    }
}

}  // namespace
}  // namespace biflect
