#pragma once

#include "assets/draw/ByteWriter.h"
#include "assets/draw/Canvas.h"
#include "assets/draw/Palette.h"

#include <cstdint>

namespace crossover::assets {

// The pieces that a bitmap file and each image of an icon file share: the 40-byte information
// header, a 16-entry palette and uncompressed rows stored bottom row first, each padded to a
// multiple of 4 bytes.

inline constexpr std::uint32_t InfoHeaderSize = 40;
inline constexpr std::uint32_t PaletteSize = 16 * 4;

constexpr std::uint32_t FourBitRowSize(int width) {
    return static_cast<std::uint32_t>((width * 4 + 31) / 32 * 4);
}
constexpr std::uint32_t OneBitRowSize(int width) {
    return static_cast<std::uint32_t>((width + 31) / 32 * 4);
}

// Four bits a pixel, no compression and no resolution; the full palette follows, so the
// colours-used and important-colours fields are 0.
void AppendInfoHeader(ByteWriter& out, int width, int heightField, std::uint32_t imageSize);

// Each entry as blue, green, red and a zero byte.
void AppendPalette(ByteWriter& out, const Palette& palette);

// Two pixels a byte, the left pixel in the high four bits.
void AppendFourBitRows(ByteWriter& out, const Canvas& pixels);

// Eight pixels a byte, the left pixel in the highest bit; a pixel is 1 where the raster is not 0.
void AppendOneBitRows(ByteWriter& out, const Canvas& bits);

} // namespace crossover::assets
