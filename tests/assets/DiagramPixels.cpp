/*
 * Loads the bitmap once, on first use, and finds the palette entry of a pixel by its picture
 * coordinates.
 */
#include "tests/assets/DiagramPixels.h"

#include <stdexcept>

namespace crossover::asset_tests {
namespace {

constexpr std::size_t PixelOffset = 118;
// Two pixels share a byte: 392 / 2 = 196.
constexpr std::size_t RowBytes = 196;

} // namespace

const DiagramPixels& DiagramPixels::Committed() {
    static const DiagramPixels pixels(AssetBytes::Committed("diagram.bmp"));
    return pixels;
}

int DiagramPixels::At(int x, int y) const {
    if (x < 0 || x >= Width || y < 0 || y >= Height) {
        throw std::out_of_range("probe outside the diagram");
    }
    // Turns the picture over: y = 0 reads stored row 359.
    const std::size_t storedRow = static_cast<std::size_t>(Height - 1 - y);
    const std::uint8_t byte =
        file_.Byte(PixelOffset + storedRow * RowBytes + static_cast<std::size_t>(x / 2));
    return x % 2 == 0 ? byte >> 4 : byte & 0x0F;
}

} // namespace crossover::asset_tests
