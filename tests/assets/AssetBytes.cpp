/*
 * Loads a whole asset into memory and checks fields and palette entries through the bounds-checked
 * Byte, so a missing or short file ends in an exception.
 */
#include "tests/assets/AssetBytes.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace crossover::asset_tests {

AssetBytes AssetBytes::Committed(const std::string& fileName) {
    AssetBytes asset;
    std::ifstream in(std::string(VIRIR_ASSETS_DIR) + "/" + fileName, std::ios::binary);
    asset.bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return asset;
}

// Starts at the highest byte: 16 14 01 00 in hex becomes 0x00011416, or 70678. Widths above 4
// would shift the upper bytes out.
std::uint32_t AssetBytes::Field(std::size_t offset, std::size_t width) const {
    std::uint32_t value = 0;
    for (std::size_t i = width; i > 0; --i) {
        value = value << 8 | Byte(offset + i - 1);
    }
    return value;
}

void ExpectPaletteEntry(const AssetBytes& file, std::size_t paletteOffset,
                        const PaletteEntry& entry) {
    // An entry takes four bytes, so entry 12 of a palette at 54 starts at 102.
    const std::size_t offset = paletteOffset + 4 * static_cast<std::size_t>(entry.index);
    EXPECT_EQ(file.Byte(offset), entry.blue);
    EXPECT_EQ(file.Byte(offset + 1), entry.green);
    EXPECT_EQ(file.Byte(offset + 2), entry.red);
    EXPECT_EQ(file.Byte(offset + 3), 0);
}

} // namespace crossover::asset_tests
