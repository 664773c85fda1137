/*
 * Works out the sizes first, because the file header states them before the palette and rows that
 * they describe are appended.
 */
#include "assets/draw/BmpFile.h"

#include "assets/draw/ByteWriter.h"
#include "assets/draw/DibEncoding.h"

namespace crossover::assets {
namespace {

constexpr std::uint32_t FileHeaderSize = 14;

} // namespace

std::vector<std::uint8_t> EncodeBmp(const Canvas& pixels, const Palette& palette) {
    // 14 + 40 + 64 = 118 bytes come before the first pixel.
    const std::uint32_t pixelOffset = FileHeaderSize + InfoHeaderSize + PaletteSize;
    const std::uint32_t pixelSize =
        FourBitRowSize(pixels.Width()) * static_cast<std::uint32_t>(pixels.Height());

    ByteWriter out;
    out.U8('B');
    out.U8('M');
    // Correct only while each appended row takes exactly FourBitRowSize bytes.
    out.U32(pixelOffset + pixelSize);
    out.U16(0);
    out.U16(0);
    out.U32(pixelOffset);
    AppendInfoHeader(out, pixels.Width(), pixels.Height(), 0);
    AppendPalette(out, palette);
    AppendFourBitRows(out, pixels);
    return out.Bytes();
}

} // namespace crossover::assets
