#pragma once

#include <fcntl.h>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace crossover::test_support {

// Where the child's standard output goes: a file read back, a full device, nowhere (closed), or
// a sink that takes it all and keeps none (/dev/null, for outputs too large to read back).
enum class Output { File, FullDevice, Closed, Discarded };

// Limits that the child runs under, as ulimit -f and ulimit -v set them.
struct ChildLimits {
    std::optional<rlim_t> fileBytes;
    std::optional<rlim_t> addressSpaceBytes;
};

struct ChildOutcome {
    bool exited = false; // rather than killed by a signal
    int status = -1;     // the exit status, or the signal
    std::string out, err;
    long peakKilobytes = 0; // the child's peak resident set
};

inline std::string ReadWhole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Runs program with arguments in a child process; its output and errors are read back from
// files in folder.
inline ChildOutcome RunChild(const std::string& program, const std::vector<std::string>& arguments,
                             const std::string& folder, Output output = Output::File,
                             ChildLimits limits = {}) {
    const std::string outPath = folder + "/child.out", errPath = folder + "/child.err";
    std::vector<const char*> argv{program.c_str()};
    for (const std::string& a : arguments) {
        argv.push_back(a.c_str());
    }
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(err, 2);
        if (output == Output::Closed) {
            ::close(1);
        } else {
            const char* to = output == Output::FullDevice  ? "/dev/full"
                             : output == Output::Discarded ? "/dev/null"
                                                           : outPath.c_str();
            ::dup2(::open(to, O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
        }
        if (limits.fileBytes) {
            const rlimit l{*limits.fileBytes, *limits.fileBytes};
            ::setrlimit(RLIMIT_FSIZE, &l);
        }
        if (limits.addressSpaceBytes) {
            const rlimit l{*limits.addressSpaceBytes, *limits.addressSpaceBytes};
            ::setrlimit(RLIMIT_AS, &l);
        }
        ::execv(program.c_str(), const_cast<char* const*>(argv.data()));
        ::_exit(127);
    }
    ChildOutcome outcome;
    int status = 0;
    rusage usage{};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child) {
        return outcome;
    }
    outcome.exited = WIFEXITED(status);
    outcome.status = outcome.exited ? WEXITSTATUS(status) : WTERMSIG(status);
    outcome.out = output == Output::File ? ReadWhole(outPath) : "";
    outcome.err = ReadWhole(errPath);
    outcome.peakKilobytes = usage.ru_maxrss;
    ::unlink(outPath.c_str());
    ::unlink(errPath.c_str());
    return outcome;
}

} // namespace crossover::test_support
