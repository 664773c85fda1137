// Shares of work over threads: as many threads as the CPU set allows, whatever the machine has,
// and a share that throws reaches the caller instead of ending the process.

#include "parts/SharedWork.h"

#include "tests/support/CaseName.h"

#include <algorithm>
#include <atomic>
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
