/*
 * Picks single colour indices and mask bits out of an icon file held as bytes. Large and Small
 * share one file, loaded on first use, and differ in start offset and size. Colour and Mask find
 * their row through StoredRow, which also rejects probes outside the image.
 */
#include "tests/assets/IconImage.h"

#include <stdexcept>

namespace crossover::asset_tests {
namespace {

constexpr std::size_t HeaderAndPalette = 40 + 16 * 4;

const AssetBytes& IconFile() {
    static const AssetBytes file = AssetBytes::Committed("icon.ico");
    return file;
}

} // namespace

const IconImage& IconImage::Large() {
    static const IconImage image(IconFile(), 38, 32);
    return image;
}

const IconImage& IconImage::Small() {
    static const IconImage image(IconFile(), 782, 16);
    return image;
}

std::size_t IconImage::MaskOffset() const {
    // Two pixels share a byte, so a 32-pixel row takes 16 bytes and the large mask starts at 38 +
    // 104 + 512 = 654.
    const std::size_t colourRowBytes = static_cast<std::size_t>(size_) / 2;
    return offset_ + HeaderAndPalette + colourRowBytes * static_cast<std::size_t>(size_);
}

std::size_t IconImage::MaskRowBytes() const {
    // Rounds up to whole 32-bit words: 16 pixels give 47 / 32 * 4 = 4 bytes, not 2.
    return (static_cast<std::size_t>(size_) + 31) / 32 * 4;
}

std::size_t IconImage::StoredRow(int x, int y) const {
    if (x < 0 || x >= size_ || y < 0 || y >= size_) {
        throw std::out_of_range("probe outside the icon image");
    }
    return static_cast<std::size_t>(size_ - 1 - y);
}

int IconImage::Colour(int x, int y) const {
    const std::size_t rowBytes = static_cast<std::size_t>(size_) / 2;
    const std::uint8_t byte = file_.Byte(offset_ + HeaderAndPalette + StoredRow(x, y) * rowBytes +
                                         static_cast<std::size_t>(x / 2));
    return x % 2 == 0 ? byte >> 4 : byte & 0x0F;
}

int IconImage::Mask(int x, int y) const {
    const std::uint8_t byte = file_.Byte(MaskOffset() + StoredRow(x, y) * MaskRowBytes() +
                                         static_cast<std::size_t>(x / 8));
    // The leftmost pixel is the highest bit: x = 10 reads byte 1, bit 5.
    return byte >> (7 - x % 8) & 1;
}

} // namespace crossover::asset_tests
