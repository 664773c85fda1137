#include "circuit/InputFile.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace crossover::circuit {
namespace {

std::string SizeText(std::uintmax_t bytes) {
    return bytes % (std::uintmax_t{1} << 20) == 0 ? std::to_string(bytes >> 20) + " MiB"
                                                  : std::to_string(bytes) + " bytes";
}

// Closes the descriptor it holds on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    [[nodiscard]] int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

base::Checked<std::string> ReadInputFile(const std::filesystem::path& path,
                                         std::uintmax_t mostBytes, std::string_view kind) {
    const std::string name = path.string();
    const auto refused = [&](const std::string& why) {
        return base::Checked<std::string>::Failure(name + ": " + why);
    };
    // The type is asked of the opened descriptor, not of the path, so that nothing can be put
    // in the path's place between the question and the read. O_NONBLOCK lets a FIFO without a
    // writer open at once, to be refused below; for a regular file it changes nothing.
    const Descriptor file(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        return refused(std::string("cannot be opened: ") + std::strerror(errno));
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) {
        return refused(std::string("cannot be opened: ") + std::strerror(errno));
    }
    if (S_ISDIR(status.st_mode)) {
        return refused("is a folder, not " + std::string(kind));
    }
    if (!S_ISREG(status.st_mode)) {
        return refused("is not a regular file (a device, FIFO or socket), so not " +
                       std::string(kind));
    }
    const std::string tooLarge =
        "is larger than " + SizeText(mostBytes) + ", the most " + std::string(kind) + " may hold";
    if (static_cast<std::uintmax_t>(status.st_size) > mostBytes) {
        return refused(tooLarge);
    }
    std::string text;
    std::array<char, 1 << 16> buffer;
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return refused("cannot be read: " + std::string(std::strerror(errno)));
        }
        if (got == 0) {
            return text;
        }
        if (text.size() + static_cast<std::size_t>(got) > mostBytes) { // grown since it was sized
            return refused(tooLarge);
        }
        text.append(buffer.data(), static_cast<std::size_t>(got));
    }
}

} // namespace crossover::circuit
