#pragma once

#include "tests/assets/AssetBytes.h"

namespace crossover::asset_tests {

// One image of the committed icon, read as the icon format lays it out: a 40-byte header and a
// 16-entry palette, then 4-bit colour rows and 1-bit mask rows (padded to 4 bytes), both bottom
// row first.
class IconImage {
public:
    static const IconImage& Large(); // 32 x 32 at byte 38
    static const IconImage& Small(); // 16 x 16 at byte 782

    int Size() const { return size_; }
    std::size_t Offset() const { return offset_; }
    std::size_t MaskOffset() const;
    std::size_t MaskRowBytes() const;
    const AssetBytes& File() const { return file_; }

    // Throws std::out_of_range outside the image.
    int Colour(int x, int y) const;
    // 1 where the mask bit is set, that is where the pixel is see-through.
    int Mask(int x, int y) const;

private:
    IconImage(const AssetBytes& file, std::size_t offset, int size)
        : file_(file)
        , offset_(offset)
        , size_(size) {}

    std::size_t StoredRow(int x, int y) const;

    const AssetBytes& file_;
    std::size_t offset_;
    int size_;
};

} // namespace crossover::asset_tests
