/*
 * Collects bytes in one growing buffer. Wider integers are split into halves, low half first, down
 * to U8, so the byte order does not depend on the machine.
 */
#pragma once

#include <cstdint>
#include <vector>

namespace crossover::assets {

// Appends the little-endian fields of the bitmap and icon file formats.
class ByteWriter {
public:
    void U8(std::uint8_t value) { bytes_.push_back(value); }
    void U16(std::uint16_t value) {
        U8(static_cast<std::uint8_t>(value & 0xFF));
        U8(static_cast<std::uint8_t>(value >> 8));
    }
    void U32(std::uint32_t value) {
        U16(static_cast<std::uint16_t>(value & 0xFFFF));
        U16(static_cast<std::uint16_t>(value >> 16));
    }
    // The conversion keeps the two's-complement bits, so -1 becomes four bytes of 0xFF.
    void I32(std::int32_t value) { U32(static_cast<std::uint32_t>(value)); }
    void Append(const std::vector<std::uint8_t>& more) {
        bytes_.insert(bytes_.end(), more.begin(), more.end());
    }

    std::size_t Size() const { return bytes_.size(); }
    // Refers to the writer's own buffer, so it must not outlive the writer.
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

} // namespace crossover::assets
