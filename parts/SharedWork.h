#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

namespace crossover::parts {

// Runs work(first, last) over [0, count) in contiguous shares, one per thread: threads of them,
// or as many as the machine has when threads is 0, and never more than count. The calling
// thread takes the first share; returns once every share is done.
template <class Work> void ShareOut(std::size_t count, unsigned threads, const Work& work) {
    const unsigned available = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t shares =
        std::max<std::size_t>(1, std::min<std::size_t>(count, threads == 0 ? available : threads));
    std::vector<std::jthread> pool;
    for (std::size_t t = 1; t < shares; ++t) {
        pool.emplace_back(work, count * t / shares, count * (t + 1) / shares);
    }
    work(std::size_t{0}, count / shares);
    pool.clear(); // joins
}

} // namespace crossover::parts
