#include "design/ProgramStart.h"

#include <array>
#include <cerrno>
#include <iostream>
#include <streambuf>

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace crossover::design {
namespace {

#ifndef _WIN32

// A stream buffer on a file descriptor that remembers the first failed write: every later
// flush fails with the same errno, so that the one check at the end can say why.
class DescriptorOutput : public std::streambuf {
public:
    explicit DescriptorOutput(int fd)
        : fd_(fd) {
        setp(buffer_.data(), buffer_.data() + buffer_.size());
    }
    ~DescriptorOutput() override { sync(); }
    DescriptorOutput(const DescriptorOutput&) = delete;
    DescriptorOutput& operator=(const DescriptorOutput&) = delete;

protected:
    int_type overflow(int_type c) override {
        if (!Drain()) {
            return traits_type::eof();
        }
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return Drain() ? 0 : -1; }

private:
    bool Drain() {
        const char* from = pbase();
        const char* const to = pptr();
        while (error_ == 0 && from < to) {
            const ssize_t written = ::write(fd_, from, static_cast<std::size_t>(to - from));
            if (written < 0 && errno != EINTR) {
                error_ = errno;
            } else if (written > 0) {
                from += written;
            }
        }
        setp(buffer_.data(), buffer_.data() + buffer_.size());
        errno = error_;
        return error_ == 0;
    }

    int fd_;
    int error_ = 0;
    std::array<char, 1 << 16> buffer_;
};

void ReadyProcess() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            // open takes the lowest free number, this one; read-only, so writes fail (EBADF).
            ::open("/dev/null", O_RDONLY);
        }
    }
    std::signal(SIGXFSZ, SIG_IGN);
#ifdef __GLIBC__
    // Under a limit on the address space, the 64 MB that the C library reserves for each
    // thread's own heap would use it up long before the memory is: one heap for all.
    rlimit space{};
    if (::getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY) {
        ::mallopt(M_ARENA_MAX, 1);
    }
#endif
}

#endif

} // namespace

int RunProgram(int argc, char** argv, std::span<const AddCommand> moreCommands) {
#ifdef _WIN32
    return RunDesign(argc, argv, {std::cout, std::cerr}, moreCommands);
#else
    ReadyProcess();
    static DescriptorOutput buffer(STDOUT_FILENO);
    std::ostream out(&buffer);
    return RunDesign(argc, argv, {out, std::cerr}, moreCommands);
#endif
}

} // namespace crossover::design
