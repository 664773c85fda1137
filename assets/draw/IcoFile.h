#pragma once

#include "assets/draw/Canvas.h"
#include "assets/draw/Palette.h"

#include <cstdint>
#include <span>
#include <vector>

namespace crossover::assets {

// A complete icon file of 16-colour square images sharing one palette. A pixel holding
// icon_colour::Transparent is stored as colour 0 with its mask bit set.
std::vector<std::uint8_t> EncodeIco(std::span<const Canvas> images, const Palette& palette);

} // namespace crossover::assets
