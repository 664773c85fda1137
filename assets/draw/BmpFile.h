#pragma once

#include "assets/draw/Canvas.h"
#include "assets/draw/Palette.h"

#include <cstdint>
#include <vector>

namespace crossover::assets {

// A complete 16-colour Windows bitmap file: file header, information header with a positive
// height (bottom row first), palette and uncompressed pixels. The image-size field is left 0,
// which uncompressed bitmaps allow.
std::vector<std::uint8_t> EncodeBmp(const Canvas& pixels, const Palette& palette);

} // namespace crossover::assets
