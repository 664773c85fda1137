#pragma once

#include <atomic>
#include <cstddef>
#include <stop_token>
#include <string_view>

namespace crossover::parts {

// The runs that a worker evaluates between two looks at a stop and two counts of its progress.
inline constexpr std::size_t RunsPerBlock = 32;

// How far one long analysis over the Monte Carlo runs has come, read from any thread while it
// runs: the runs evaluated so far, and how many it means to evaluate in all. An analysis that
// passes over the runs more than once counts each pass's runs, and raises the total when it
// finds it needs a pass more; once it has ended in full, done equals total. One per analysis.
class RunProgress {
public:
    struct Count {
        std::size_t done, total; // done never above total
    };
    Count Now() const {
        // done first: the total that a worker's runs were counted against is then seen too.
        const std::size_t done = done_.load(std::memory_order_acquire);
        return {done, total_.load(std::memory_order_relaxed)};
    }

    // By the analysis: the runs it is about to evaluate, before its workers start on them.
    void Expect(std::size_t runs) { total_.fetch_add(runs, std::memory_order_relaxed); }
    // By each worker, a block of runs at a time.
    void Done(std::size_t runs) { done_.fetch_add(runs, std::memory_order_release); }

private:
    std::atomic<std::size_t> done_{0};
    std::atomic<std::size_t> total_{0};
};

// A caller's hold on a long analysis from another thread. A stop requested ends it at the next
// block of runs on every worker thread, and the analysis gives CancelledReason instead of its
// value; progress, when given, is counted as it goes. The default holds nothing and costs a
// test of an empty token a block.
struct RunControl {
    std::stop_token stop;
    RunProgress* progress = nullptr;
};

inline constexpr std::string_view CancelledReason = "cancelled";

} // namespace crossover::parts
