/*
 * Appends each piece at the end of the caller's writer, so the order of calls is the order in the
 * output. The row functions walk the canvas from its last row up and pack the pixels from left to
 * right, then PadRow fills the row to its stored size.
 */
#include "assets/draw/DibEncoding.h"

#include <stdexcept>

namespace crossover::assets {
namespace {

// Measures from rowStart, because what precedes the rows need not be a multiple of 4 bytes long.
void PadRow(ByteWriter& out, std::size_t rowStart, std::uint32_t rowSize) {
    while (out.Size() - rowStart < rowSize) {
        out.U8(0);
    }
}

} // namespace

void AppendInfoHeader(ByteWriter& out, int width, int heightField, std::uint32_t imageSize) {
    out.U32(InfoHeaderSize);
    out.I32(width);
    out.I32(heightField);
    out.U16(1); // planes
    out.U16(4); // bits per pixel
    out.U32(0); // no compression
    out.U32(imageSize);
    out.I32(0); // horizontal resolution
    out.I32(0); // vertical resolution
    out.U32(0); // colours used: all of the palette
    out.U32(0); // important colours: all of them
}

void AppendPalette(ByteWriter& out, const Palette& palette) {
    for (const Rgb& entry : palette) {
        out.U8(entry.blue);
        out.U8(entry.green);
        out.U8(entry.red);
        out.U8(0);
    }
}

void AppendFourBitRows(ByteWriter& out, const Canvas& pixels) {
    for (int y = pixels.Height() - 1; y >= 0; --y) {
        const std::size_t rowStart = out.Size();
        for (int x = 0; x < pixels.Width(); x += 2) {
            const ColourIndex left = pixels.At(x, y);
            // An odd width leaves the last low half without a pixel, and 0 fills it.
            const ColourIndex right = x + 1 < pixels.Width() ? pixels.At(x + 1, y) : 0;
            // A right entry of 16 would spill into the left pixel's bits.
            if (left > 15 || right > 15) {
                throw std::invalid_argument("a four-bit row holds only palette entries 0 to 15");
            }
            out.U8(static_cast<std::uint8_t>(left << 4 | right));
        }
        PadRow(out, rowStart, FourBitRowSize(pixels.Width()));
    }
}

void AppendOneBitRows(ByteWriter& out, const Canvas& bits) {
    for (int y = bits.Height() - 1; y >= 0; --y) {
        const std::size_t rowStart = out.Size();
        for (int x = 0; x < bits.Width(); x += 8) {
            std::uint8_t byte = 0;
            // At width 10 the second byte takes two pixels and its other six bits stay 0.
            for (int bit = 0; bit < 8 && x + bit < bits.Width(); ++bit) {
                if (bits.At(x + bit, y) != 0) {
                    byte = static_cast<std::uint8_t>(byte | 0x80 >> bit);
                }
            }
            out.U8(byte);
        }
        PadRow(out, rowStart, OneBitRowSize(bits.Width()));
    }
}

} // namespace crossover::assets
