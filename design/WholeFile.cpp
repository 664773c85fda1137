/*
 * Saves a file by way of a temporary one: fill it, set its permissions, flush it to disk, close
 * it, and only then rename it over the target. A failure on the way removes the temporary file and
 * is thrown with the target's name.
 */
#include "design/WholeFile.h"

#include "design/UsageError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace crossover::design {
namespace {

[[noreturn]] void Fail(const std::string& path, int error) {
    throw RunError("cannot write " + path + ": " + std::strerror(error));
}

// write may take only part: of 10 bytes with 4 written, the next turn sends the other 6. A call
// interrupted by a signal is repeated.
bool WriteAll(int fd, std::string_view contents) {
    while (!contents.empty()) {
        const ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

void WriteWholeFile(const std::string& path, std::string_view contents) {
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        Fail(path, errno);
    }
    // mkstemp makes the file private; the result gets the permissions any new file would.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // A umask of 022 gives 0644. fsync comes before the rename, so that the new name does not
    // reach the disk ahead of its contents.
    const bool written =
        ::fchmod(fd, 0666 & ~mask) == 0 && WriteAll(fd, contents) && ::fsync(fd) == 0;
    // Saved at once, as close may overwrite errno.
    const int writeError = errno;
    // close stands first in the test so that the descriptor is released even after a failed write.
    if (::close(fd) != 0 || !written) {
        const int error = written ? errno : writeError;
        ::unlink(temporary.c_str());
        Fail(path, error);
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        Fail(path, error);
    }
}

} // namespace crossover::design
