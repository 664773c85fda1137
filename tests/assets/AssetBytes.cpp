#include "tests/assets/AssetBytes.h"

#include <fstream>
#include <iterator>

namespace crossover::asset_tests {

AssetBytes AssetBytes::Committed(const std::string& fileName) {
    AssetBytes asset;
    std::ifstream in(std::string(VIRIR_ASSETS_DIR) + "/" + fileName, std::ios::binary);
    asset.bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return asset;
}

std::uint32_t AssetBytes::Field(std::size_t offset, std::size_t width) const {
    std::uint32_t value = 0;
    for (std::size_t i = width; i > 0; --i) {
        value = value << 8 | Byte(offset + i - 1);
    }
    return value;
}

} // namespace crossover::asset_tests
