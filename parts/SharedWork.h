#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace crossover::parts {

// The processors this process may run on: its affinity mask (taskset, a container's CPU set)
// where the system has one, else as many as the machine has.
inline unsigned UsableProcessors() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        return std::max(1, CPU_COUNT(&set));
    }
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

// Runs work(first, last) over [0, count) in contiguous shares, one per thread: threads of them,
// or as many as the process may use when threads is 0, and never more than count. The calling
// thread takes the first share; returns once every share is done. A share whose thread cannot
// be started (no memory, a limit on processes) is done by the calling thread instead; the first
// exception that a share throws, std::bad_alloc say, is thrown again here once all have ended,
// so that no thread ends the process.
template <class Work> void ShareOut(std::size_t count, unsigned threads, const Work& work) {
    const std::size_t shares = std::max<std::size_t>(
        1, std::min<std::size_t>(count, threads == 0 ? UsableProcessors() : threads));
    std::mutex guard;
    std::exception_ptr failure;
    const auto run = [&](std::size_t first, std::size_t last) {
        try {
            work(first, last);
        } catch (...) {
            const std::lock_guard lock(guard);
            if (!failure) {
                failure = std::current_exception();
            }
        }
    };
    std::vector<std::size_t> left; // shares no thread took
    left.reserve(shares);
    {
        std::vector<std::jthread> pool;
        try {
            pool.reserve(shares - 1);
        } catch (const std::bad_alloc&) {
        }
        for (std::size_t t = 1; t < shares; ++t) {
            try {
                pool.emplace_back(run, count * t / shares, count * (t + 1) / shares);
            } catch (const std::system_error&) {
                left.push_back(t);
            } catch (const std::bad_alloc&) {
                left.push_back(t);
            }
        }
        run(std::size_t{0}, count / shares);
        for (const std::size_t t : left) {
            run(count * t / shares, count * (t + 1) / shares);
        }
    } // joins
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// [0, count) in chunks of chunk, each handed to the first thread that asks for one.
class ChunkQueue {
public:
    ChunkQueue(std::size_t count, std::size_t chunk)
        : count_(count)
        , chunk_(std::max<std::size_t>(chunk, 1)) {}

    // The next chunk [first, last) not yet taken, or nothing once every one is.
    std::optional<std::pair<std::size_t, std::size_t>> Next() {
        if (next_.load(std::memory_order_relaxed) >= count_) {
            return std::nullopt; // so that the counter stops growing once all is taken
        }
        const std::size_t first = next_.fetch_add(chunk_, std::memory_order_relaxed);
        if (first >= count_) {
            return std::nullopt;
        }
        return std::pair{first, first + std::min(chunk_, count_ - first)};
    }

    std::size_t Chunks() const { return (count_ + chunk_ - 1) / chunk_; }

private:
    std::atomic<std::size_t> next_{0};
    const std::size_t count_, chunk_;
};

// Runs work(queue) on threads threads (0: as many as the process may use), never more than there
// are chunks, each taking chunks of [0, count) from the one queue until none is left: a thread
// that the machine holds up, loaded by other programs, leaves what it has not taken to the
// others, where contiguous shares would make every thread wait for the slowest one. Threads
// that cannot be started and exceptions as in ShareOut.
template <class Work>
void ShareOutChunks(std::size_t count, std::size_t chunk, unsigned threads, const Work& work) {
    ChunkQueue queue(count, chunk);
    ShareOut(queue.Chunks(), threads, [&](std::size_t, std::size_t) { work(queue); });
}

} // namespace crossover::parts
