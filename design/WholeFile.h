#pragma once

#include <string>
#include <string_view>

namespace crossover::design {

// Writes contents to path whole or not at all: into a temporary file in the same folder, which
// then replaces path in one rename. Throws RunError, leaving nothing behind, when that fails.
void WriteWholeFile(const std::string& path, std::string_view contents);

} // namespace crossover::design
