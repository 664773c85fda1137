#pragma once

#include "base/Checked.h"

#include <filesystem>
#include <string_view>

namespace crossover::base {

// The beginning of every temporary file name that WriteWholeFile makes: hidden, and named after
// the program, so that a user knows whose it is (the manual page lists it).
inline constexpr std::string_view TemporaryPrefix = ".virir-design.";

// Writes contents to path whole or not at all, the one way every command writes a file:
// - a regular file, or none yet, gets a temporary file beside it (TemporaryPrefix, the target's
//   name, shortened with a hash of it when the whole would be too long for the folder, the
//   process id and a random tag), which then replaces it in one rename; an existing file keeps
//   its mode, and the caller's temporaries of the same target left by a process that no longer
//   runs (killed while writing) are removed first;
// - a symlink stays, and the file it ends at is replaced so, or made when it is dangling; one
//   that another user made in a folder that anybody may write to and whose sticky bit is set
//   (/tmp) is refused, unless the folder is theirs, as the kernel's protected symlinks are;
// - a character or block device, a FIFO, a socket or a descriptor (/dev/stdout, /dev/fd/N,
//   /proc/self/fd/N) is written through, as it is: nothing to rename;
// - a file with no write permission for anybody, or one the user may not write, is refused,
//   also for root, who would otherwise replace it without a word.
// Fails with a line naming path and the reason (the disk is full, the file is too large for the
// limit, ...), leaving path as it was and nothing behind.
[[nodiscard]] Checked<void> WriteWholeFile(const std::filesystem::path& path,
                                           std::string_view contents);

} // namespace crossover::base
