#pragma once

#include "calc/SectionKind.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace crossover::circuit {

// The name of each section in every output and on the command line (its option is the name
// after two dashes), in the circuit's order.
inline constexpr std::array<std::string_view, 4> SectionNames{"high", "mid-high", "mid-low", "low"};

constexpr std::string_view SectionName(SectionKind section) {
    return SectionNames[static_cast<std::size_t>(section)];
}

static_assert(SectionName(SectionKind::High) == "high" && SectionName(SectionKind::Low) == "low",
              "the names follow the order of SectionKind");

} // namespace crossover::circuit
