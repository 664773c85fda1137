#include "base/WholeFile.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <fstream>
#else
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace crossover::base {
namespace {

namespace fs = std::filesystem;

// A symlink chain longer than this is a loop, as the system's own limit says.
constexpr int MostLinks = 40;
// The random tag at the end of a temporary name.
constexpr std::size_t TagLength = 6;

// Why the file cannot be written, from wherever in the writing it is found: WriteWholeFile
// answers with it.
struct WriteFailure {
    std::string reason;
};

[[noreturn]] void Fail(const fs::path& path, int error) {
    throw WriteFailure{"cannot write " + path.string() + ": " + std::strerror(error)};
}

[[noreturn]] void Fail(const fs::path& path, const std::string& reason) {
    throw WriteFailure{"cannot write " + path.string() + ": " + reason};
}

// FNV-1a: a name too long to repeat inside its temporary's name is known by this instead.
std::uint64_t HashOf(std::string_view text) {
    std::uint64_t hash = 14695981039346656037u;
    for (const char c : text) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
    }
    return hash;
}

std::string Hex(std::uint64_t value, std::size_t digits) {
    std::string text(digits, '0');
    for (std::size_t i = digits; i-- > 0; value >>= 4) {
        text[i] = "0123456789abcdef"[value & 15];
    }
    return text;
}

// ---- The platform part: descriptors, permissions and processes. ----
#ifdef _WIN32

using ProcessId = unsigned long;
ProcessId OwnProcess() {
    return 0;
}
bool IsRunning(ProcessId) {
    return true; // never removes another's temporary
}
std::size_t LongestName(const fs::path&) {
    return 255;
}
std::optional<int> DescriptorOf(const fs::path&) {
    return std::nullopt;
}
bool MayFollow(const fs::path&) {
    return true;
}
bool OwnedByCaller(const fs::path&) {
    return true;
}
void RefuseUnwritable(const fs::path& path, fs::perms perms) {
    if ((perms & fs::perms::owner_write) == fs::perms::none) {
        Fail(path, "the file is read-only");
    }
}
void WriteThrough(const fs::path& path, std::string_view contents, std::optional<int>) {
    std::ofstream file(path, std::ios::binary);
    if (!(file.write(contents.data(), static_cast<std::streamsize>(contents.size())) &&
          file.flush())) {
        Fail(path, "writing failed");
    }
}
// 0 when the temporary exists already, so that another name is tried.
bool WriteNew(const fs::path& temporary, std::string_view contents, const fs::path& target,
              std::optional<fs::perms>) {
    if (fs::exists(temporary)) {
        return false;
    }
    std::ofstream file(temporary, std::ios::binary);
    if (!(file.write(contents.data(), static_cast<std::streamsize>(contents.size())) &&
          file.flush())) {
        file.close();
        std::error_code ignored;
        fs::remove(temporary, ignored);
        Fail(target, "writing failed");
    }
    return true;
}

#else

using ProcessId = pid_t;
ProcessId OwnProcess() {
    return ::getpid();
}
bool IsRunning(ProcessId process) {
    return ::kill(process, 0) == 0 || errno != ESRCH;
}
std::size_t LongestName(const fs::path& folder) {
    const long longest = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    return longest > 0 ? static_cast<std::size_t>(longest) : 255;
}

// The descriptor that a name such as /dev/stdout or /proc/self/fd/3 stands for: written to as
// it is, so that the shell's redirection (appending, a pipe) holds.
std::optional<int> DescriptorOf(const fs::path& path) {
    const std::string name = path.string();
    if (name == "/dev/stdin") {
        return 0;
    }
    if (name == "/dev/stdout") {
        return 1;
    }
    if (name == "/dev/stderr") {
        return 2;
    }
    for (const std::string_view folder : {"/dev/fd/", "/proc/self/fd/"}) {
        if (name.starts_with(folder)) {
            int fd = -1;
            const char* last = name.data() + name.size();
            const auto [end, error] = std::from_chars(name.data() + folder.size(), last, fd);
            if (error == std::errc{} && end == last) {
                return fd;
            }
        }
    }
    return std::nullopt;
}

// As the kernel's protected-symlinks rule has it: a symlink in a folder that anybody may write
// to, whose sticky bit keeps each name to its owner (/tmp), is followed only when the caller or
// the folder's owner made it. Another user's link there would turn root's write to any file.
bool MayFollow(const fs::path& link) {
    struct stat own {};
    struct stat folder {};
    const fs::path parent = link.parent_path();
    if (::lstat(link.c_str(), &own) != 0 ||
        ::stat(parent.empty() ? "." : parent.c_str(), &folder) != 0) {
        return true; // reading the link reports what is wrong
    }
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return !shared || own.st_uid == ::geteuid() || own.st_uid == folder.st_uid;
}

// Whether the entry itself, not what it may point to, is the caller's.
bool OwnedByCaller(const fs::path& path) {
    struct stat entry {};
    return ::lstat(path.c_str(), &entry) == 0 && entry.st_uid == ::geteuid();
}

void RefuseUnwritable(const fs::path& path, fs::perms perms) {
    // Root may write anything, and would replace a file that its owner made read-only.
    constexpr auto anyWrite =
        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    if ((perms & anyWrite) == fs::perms::none) {
        Fail(path, "the file is read-only");
    }
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
        Fail(path, errno);
    }
}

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

void WriteThrough(const fs::path& path, std::string_view contents, std::optional<int> descriptor) {
    const int fd = descriptor ? *descriptor : ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        Fail(path, errno);
    }
    const bool written = WriteAll(fd, contents);
    const int error = errno;
    if (!descriptor && ::close(fd) != 0 && written) {
        Fail(path, errno);
    }
    if (!written) {
        Fail(path, error);
    }
}

bool WriteNew(const fs::path& temporary, std::string_view contents, const fs::path& target,
              std::optional<fs::perms> mode) {
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC,
                          0666); // less the umask, as any new file
    if (fd < 0) {
        if (errno == EEXIST) {
            return false;
        }
        Fail(target, errno);
    }
    bool written = true;
    if (mode) {
        struct stat old {};
        if (::stat(target.c_str(), &old) == 0) {
            // Kept where allowed (root replacing another's file); a user cannot give theirs away.
            [[maybe_unused]] const int ignored = ::fchown(fd, old.st_uid, old.st_gid);
        }
        written = ::fchmod(fd, static_cast<mode_t>(*mode)) == 0;
    }
    written = written && WriteAll(fd, contents) && ::fsync(fd) == 0;
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        const int error = written ? errno : writeError;
        ::unlink(temporary.c_str());
        Fail(target, error);
    }
    return true;
}

#endif
// ---- End of the platform part. ----

// Where path ends once every symlink is followed, or the descriptor that a hop names.
struct Destination {
    fs::path path;
    std::optional<int> descriptor;
};

Destination Follow(const fs::path& given) {
    fs::path path = given;
    for (int hops = 0;; ++hops) {
        if (const auto fd = DescriptorOf(path)) {
            return {path, fd};
        }
        std::error_code error;
        const fs::file_status link = fs::symlink_status(path, error);
        if (!fs::is_symlink(link)) {
            return {path, std::nullopt};
        }
        if (hops == MostLinks) {
            Fail(given, ELOOP);
        }
        if (!MayFollow(path)) {
            Fail(given, "a symlink of another user in a folder shared by all is not followed");
        }
        const fs::path next = fs::read_symlink(path, error);
        if (error) {
            Fail(given, error.value());
        }
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
}

// The target's name as it appears in its temporaries: whole, or shortened with a hash of the
// whole when the temporary's name would be longer than the folder allows.
std::string NameTag(const std::string& name, std::size_t longest) {
    const std::size_t around = TemporaryPrefix.size() + 1 + 20 + 1 + TagLength; // pid and tag
    if (name.size() + around <= longest) {
        return name;
    }
    const std::size_t kept = longest > around + 17 + 1 ? longest - around - 17 : 1;
    return name.substr(0, std::min(kept, name.size())) + '~' + Hex(HashOf(name), 16);
}

// Temporaries of this target whose process has ended: a run killed while writing left them.
// Only the caller's own: another user's file of the same name in a shared folder is theirs.
void RemoveStale(const fs::path& folder, const std::string& start) {
    std::error_code error;
    fs::directory_iterator entries(folder.empty() ? fs::path(".") : folder, error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        if (!name.starts_with(start)) {
            continue;
        }
        const std::string_view rest = std::string_view(name).substr(start.size());
        ProcessId process = 0;
        const auto [end, wrong] = std::from_chars(rest.data(), rest.data() + rest.size(), process);
        const bool ours =
            wrong == std::errc{} &&
            rest.size() == static_cast<std::size_t>(end - rest.data()) + 1 + TagLength &&
            *end == '.';
        if (ours && process != OwnProcess() && !IsRunning(process) &&
            OwnedByCaller(entries->path())) {
            std::error_code ignored;
            fs::remove(entries->path(), ignored);
        }
    }
}

std::string RandomTag(std::uint64_t seed) {
    constexpr std::string_view letters =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string tag(TagLength, 'a');
    for (char& c : tag) {
        seed = seed * 6364136223846793005u + 1442695040888963407u;
        c = letters[(seed >> 33) % letters.size()];
    }
    return tag;
}

void WriteOrFail(const fs::path& path, std::string_view contents) {
    if (path.empty() || !path.has_filename()) {
        Fail(path, EISDIR);
    }
    const Destination destination = Follow(path);
    if (destination.descriptor) {
        WriteThrough(path, contents, destination.descriptor);
        return;
    }
    const fs::path& target = destination.path;
    std::error_code error;
    const fs::file_status status = fs::status(target, error);
    std::optional<fs::perms> mode;
    switch (status.type()) {
    case fs::file_type::not_found:
        break;
    case fs::file_type::regular:
        RefuseUnwritable(path, status.permissions());
        mode = status.permissions() & fs::perms::all;
        break;
    case fs::file_type::directory:
        Fail(path, EISDIR);
    case fs::file_type::none:
    case fs::file_type::unknown:
        Fail(path, error ? error.value() : EIO);
    default: // a device, a FIFO, a socket: nothing to replace
        WriteThrough(target, contents, std::nullopt);
        return;
    }

    const fs::path folder = target.parent_path();
    const std::string start = std::string(TemporaryPrefix) +
                              NameTag(target.filename().string(), LongestName(folder)) + '.' +
                              std::to_string(OwnProcess()) + '.';
    RemoveStale(folder, start.substr(0, start.size() - std::to_string(OwnProcess()).size() - 1));
    std::uint64_t seed =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        HashOf(target.string());
    fs::path temporary;
    do {
        temporary = folder / (start + RandomTag(seed++));
    } while (!WriteNew(temporary, contents, path, mode));
    fs::rename(temporary, target, error);
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        Fail(path, error.value());
    }
}

} // namespace

Checked<void> WriteWholeFile(const fs::path& path, std::string_view contents) {
    try {
        WriteOrFail(path, contents);
    } catch (const WriteFailure& failure) {
        return Checked<void>::Failure(failure.reason);
    }
    return {};
}

} // namespace crossover::base
