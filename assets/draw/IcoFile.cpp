/*
 * Builds an icon file in memory: a file header, one directory entry per image, then the images in
 * the same order. The directory comes first yet must say where each image starts, so sizes are
 * computed from the dimensions before any pixel is written. Each image is split into a colour
 * raster and a one-bit mask.
 */
#include "assets/draw/IcoFile.h"

#include "assets/draw/ByteWriter.h"
#include "assets/draw/DibEncoding.h"
#include "assets/draw/IconPalette.h"

#include <stdexcept>

namespace crossover::assets {
namespace {

constexpr std::uint32_t FileHeaderSize = 6;
constexpr std::uint32_t DirectoryEntrySize = 16;

std::uint32_t ColourBytes(const Canvas& image) {
    return FourBitRowSize(image.Width()) * static_cast<std::uint32_t>(image.Height());
}
std::uint32_t MaskBytes(const Canvas& image) {
    return OneBitRowSize(image.Width()) * static_cast<std::uint32_t>(image.Height());
}
std::uint32_t ImageBytes(const Canvas& image) {
    // Must equal what AppendImage writes for the image, or the directory's sizes and the later
    // offsets go wrong.
    return InfoHeaderSize + PaletteSize + ColourBytes(image) + MaskBytes(image);
}

void AppendImage(ByteWriter& out, const Canvas& image, const Palette& palette) {
    // Both rasters start at 0, so a see-through pixel keeps colour 0 and an opaque one keeps a
    // clear mask bit. The index 0xFF itself would not fit in four bits.
    Canvas colours(image.Width(), image.Height(), 0);
    Canvas mask(image.Width(), image.Height(), 0);
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            if (image.At(x, y) == icon_colour::Transparent) {
                mask.Set(x, y, 1);
            } else {
                colours.Set(x, y, image.At(x, y));
            }
        }
    }
    // The height field counts the colour rows and the mask rows together.
    AppendInfoHeader(out, image.Width(), 2 * image.Height(), ColourBytes(image) + MaskBytes(image));
    AppendPalette(out, palette);
    AppendFourBitRows(out, colours);
    AppendOneBitRows(out, mask);
}

} // namespace

std::vector<std::uint8_t> EncodeIco(std::span<const Canvas> images, const Palette& palette) {
    ByteWriter out;
    out.U16(0); // reserved
    out.U16(1); // an icon, not a cursor
    out.U16(static_cast<std::uint16_t>(images.size()));

    // The first image follows the whole directory: with two images it starts at 6 + 2 * 16 = 38.
    std::uint32_t offset =
        FileHeaderSize + DirectoryEntrySize * static_cast<std::uint32_t>(images.size());
    for (const Canvas& image : images) {
        // The directory holds each side in one byte, where 256 would wrap to 0.
        if (image.Width() != image.Height() || image.Width() > 255) {
            throw std::invalid_argument("an icon image is a square of at most 255 pixels");
        }
        out.U8(static_cast<std::uint8_t>(image.Width()));
        out.U8(static_cast<std::uint8_t>(image.Height()));
        out.U8(16); // colours in the palette
        out.U8(0);  // reserved
        out.U16(1); // planes
        out.U16(4); // bits per pixel
        out.U32(ImageBytes(image));
        out.U32(offset);
        offset += ImageBytes(image);
    }
    for (const Canvas& image : images) {
        AppendImage(out, image, palette);
    }
    return out.Bytes();
}

} // namespace crossover::assets
