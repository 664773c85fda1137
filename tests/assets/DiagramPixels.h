#pragma once

#include "tests/assets/AssetBytes.h"

#include <utility>

namespace crossover::asset_tests {

// The palette entries of the committed diagram's pixels, read as its format lays them out:
// 360 rows of 196 bytes from byte 118, bottom row first, the left pixel in the high four bits.
class DiagramPixels {
public:
    static constexpr int Width = 392;
    static constexpr int Height = 360;

    static const DiagramPixels& Committed();

    // Throws std::out_of_range outside the picture.
    int At(int x, int y) const;

private:
    explicit DiagramPixels(AssetBytes file)
        : file_(std::move(file)) {}

    AssetBytes file_;
};

namespace diagram_entry {
inline constexpr int Black = 0;
inline constexpr int Blue = 12;
inline constexpr int White = 15;
} // namespace diagram_entry

} // namespace crossover::asset_tests
