#pragma once

#include <cerrno>
#include <exception>
#include <optional>
#include <thread>
#include <utility>

#if defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace crossover::designer {

// How far below the window's threads a long computation runs: on a busy machine the window's
// thread, woken to paint, is then scheduled ahead of the computation's.
inline constexpr int BackgroundNiceness = 10;

// work() on a thread of its own at the background's lower priority, which every thread that
// work starts inherits (on Linux a thread's nice value is its own and passes to the threads it
// creates); its result, or its exception thrown again here. A thread of its own, since a
// priority once lowered cannot be raised again without privilege, and the caller's thread is
// a pool's, shared with other work.
template <class Work> auto AtBackgroundPriority(Work work) -> decltype(work()) {
    std::optional<decltype(work())> result;
    std::exception_ptr failure;
    std::jthread([&] {
#if defined(__linux__)
        const pid_t thread = ::gettid();
        errno = 0;
        const int nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(thread));
        if (errno == 0) {
            // Failing, the work runs at the caller's priority.
            (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(thread), nice + BackgroundNiceness);
        }
#endif
        try {
            result.emplace(work());
        } catch (...) {
            failure = std::current_exception();
        }
    }).join();
    if (failure) {
        std::rethrow_exception(failure);
    }
    return std::move(*result);
}

} // namespace crossover::designer
