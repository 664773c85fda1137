#pragma once

#include "base/Checked.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace crossover::circuit {

// The most bytes each kind of input file may hold: far above any real one, and low enough that
// reading one whole stays within bounded memory.
inline constexpr std::uintmax_t MostDesignFileBytes = std::uintmax_t{1} << 20;  // 1 MiB
inline constexpr std::uintmax_t MostDriverFileBytes = std::uintmax_t{64} << 20; // 64 MiB

// The whole text of the regular file at path, of at most mostBytes, or one line that names the
// path and says why not: a folder, a device, a FIFO or a socket is refused before a byte is
// read (reading a device such as /dev/zero never ends, and a FIFO without a writer waits for
// ever), and so is a file larger than mostBytes, which also stops a file that grows as it is
// read. The type is that of the file opened, so a path swapped for a FIFO after it was named
// is refused too. kind names the file in the refusal ("a design file").
base::Checked<std::string> ReadInputFile(const std::filesystem::path& path,
                                         std::uintmax_t mostBytes, std::string_view kind);

} // namespace crossover::circuit
