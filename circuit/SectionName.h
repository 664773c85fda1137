#pragma once

#include "calc/SectionKind.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace crossover::circuit {

// The name of each section in every output and on the command line (its option is the name
// after two dashes), in the circuit's order.
inline constexpr std::array<std::string_view, 4> SectionNames{"high", "mid-high", "mid-low", "low"};

constexpr std::string_view SectionName(calc::SectionKind section) {
    return SectionNames[static_cast<std::size_t>(section)];
}

static_assert(SectionName(calc::SectionKind::High) == "high" &&
                  SectionName(calc::SectionKind::Low) == "low",
              "the names follow the order of calc::SectionKind");

} // namespace crossover::circuit
