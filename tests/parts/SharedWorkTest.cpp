// Shares of work over threads: as many threads as the CPU set allows, whatever the machine has,
// and a share that throws reaches the caller instead of ending the process.

#include "parts/SharedWork.h"

#include "tests/support/CaseName.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <new>
#include <sched.h>
#include <set>
#include <stdexcept>
#include <thread>

namespace crossover::parts {
namespace {

using test_support::CaseName;
using test_support::PrintTo;

// The threads that ShareOut(count, 0) used, run from a thread pinned to the first processors
// of the machine's own set.
std::size_t ThreadsUsedOn(int processors, std::size_t count) {
    std::size_t used = 0;
    std::thread pinned([&] {
        cpu_set_t all, some;
        CPU_ZERO(&some);
        ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < processors; ++cpu) {
            if (CPU_ISSET(cpu, &all)) {
                CPU_SET(cpu, &some);
                ++taken;
            }
        }
        ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
        std::mutex guard;
        std::set<std::thread::id> ids;
        ShareOut(count, 0, [&](std::size_t, std::size_t) {
            const std::lock_guard lock(guard);
            ids.insert(std::this_thread::get_id());
        });
        used = ids.size();
    });
    pinned.join();
    return used;
}

struct AffinityCase {
    std::string_view name;
    int processors;
    std::size_t count;
    std::size_t threads;
};

const AffinityCase AffinityCases[] = {
    {"one_processor_one_thread", 1, 100, 1},
    {"two_processors_two_threads", 2, 100, 2},
    {"fewer_shares_than_processors", 2, 1, 1},
};

class Affinity : public testing::TestWithParam<AffinityCase> {};

TEST_P(Affinity, StartsAsManyThreadsAsTheCpuSetHas) {
    const AffinityCase& c = GetParam();
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    if (CPU_COUNT(&all) < c.processors) {
        GTEST_SKIP() << "the process may use fewer processors";
    }
    EXPECT_EQ(ThreadsUsedOn(c.processors, c.count), c.threads);
}

INSTANTIATE_TEST_SUITE_P(SharedWork, Affinity, testing::ValuesIn(AffinityCases),
                         CaseName<AffinityCase>);

TEST(SharedWork, CoversEveryIndexOnce) {
    std::vector<int> seen(1000);
    ShareOut(seen.size(), 7, [&](std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i) {
            ++seen[i];
        }
    });
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 1000);
}

struct ChunksCase {
    std::string_view name;
    std::size_t count, chunk;
    unsigned threads;
};

const ChunksCase ChunksCases[] = {
    {"one_index_a_chunk", 1000, 1, 7},
    {"a_last_chunk_cut_short", 1000, 64, 5},
    {"more_threads_than_chunks", 10, 3, 15},
    {"nothing_to_do", 0, 4, 3},
};

class Chunks : public testing::TestWithParam<ChunksCase> {};

TEST_P(Chunks, CoverEveryIndexOnce) {
    const ChunksCase& c = GetParam();
    std::vector<std::atomic<int>> seen(c.count);
    ShareOutChunks(c.count, c.chunk, c.threads, [&](ChunkQueue& queue) {
        while (const auto chunk = queue.Next()) {
            EXPECT_LE(chunk->second - chunk->first, c.chunk);
            for (std::size_t i = chunk->first; i < chunk->second; ++i) {
                ++seen[i];
            }
        }
    });
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [](const auto& n) { return n == 1; }),
              static_cast<std::ptrdiff_t>(c.count));
}

INSTANTIATE_TEST_SUITE_P(SharedWork, Chunks, testing::ValuesIn(ChunksCases), CaseName<ChunksCase>);

// The thread that took the first chunk is held until every other chunk is done: the other
// threads must take them all, where a share fixed in advance would leave its own waiting.
TEST(SharedWork, AThreadHeldUpLeavesItsChunksToTheOthers) {
    constexpr std::size_t Count = 64;
    std::mutex guard;
    std::condition_variable changed;
    std::size_t done = 0;
    bool allDoneWhileHeld = false;
    ShareOutChunks(Count, 1, 4, [&](ChunkQueue& queue) {
        while (const auto chunk = queue.Next()) {
            std::unique_lock lock(guard);
            if (chunk->first == 0) {
                // A safety net for a share-out that keeps the others' chunks from them.
                allDoneWhileHeld = changed.wait_for(lock, std::chrono::seconds(20),
                                                    [&] { return done == Count - 1; });
            }
            ++done;
            changed.notify_all();
        }
    });
    EXPECT_TRUE(allDoneWhileHeld);
    EXPECT_EQ(done, Count);
}

// A worker thread's exception (memory that ran out) reaches the caller once every share has
// ended; before, it called std::terminate.
TEST(SharedWork, PassesAWorkersExceptionOn) {
    std::atomic<int> ended = 0;
    EXPECT_THROW(ShareOut(8, 4,
                          [&](std::size_t first, std::size_t) {
                              ++ended;
                              if (first != 0) {
                                  throw std::bad_alloc();
                              }
                          }),
                 std::bad_alloc);
    EXPECT_EQ(ended, 4);
}

} // namespace
} // namespace crossover::parts
