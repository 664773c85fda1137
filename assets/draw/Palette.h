/*
 * Defines a table of 16 RGB colours, indexed by a pixel's value.
 */
#pragma once

#include <array>
#include <cstdint>

namespace crossover::assets {

struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

using Palette = std::array<Rgb, 16>;

} // namespace crossover::assets
