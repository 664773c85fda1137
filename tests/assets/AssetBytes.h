#pragma once

#include "tests/support/CaseName.h"

#include <cstdint>
#include <string>
#include <vector>

namespace crossover::asset_tests {

// The bytes of one committed asset file, with the little-endian fields of the bitmap and icon
// formats read from them.
class AssetBytes {
public:
    // The file of that name in the committed assets directory; empty when it cannot be read.
    static AssetBytes Committed(const std::string& fileName);

    std::size_t Size() const { return bytes_.size(); }
    // Throws std::out_of_range past the end of the file.
    std::uint8_t Byte(std::size_t offset) const { return bytes_.at(offset); }
    std::uint32_t Field(std::size_t offset, std::size_t width) const;

private:
    std::vector<std::uint8_t> bytes_;
};

// gtest finds it here, in the namespace of the cases below, and shows their names.
using test_support::PrintTo;

// A header field of an asset file and the value it must hold.
struct HeaderField {
    const char* name;
    std::size_t offset;
    std::size_t width;
    std::uint32_t expected;
};

// A palette entry as both formats store it: blue, green, red, then a zero byte.
struct PaletteEntry {
    const char* name;
    int index;
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

// Checks the entry in the palette that starts at paletteOffset of the file.
void ExpectPaletteEntry(const AssetBytes& file, std::size_t paletteOffset,
                        const PaletteEntry& entry);

} // namespace crossover::asset_tests
