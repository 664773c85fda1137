/*
 * Checks the committed diagram bitmap from the outside in: its length, its header fields, its
 * palette and finally the colours its pixels use. The first three read raw bytes from one shared
 * copy of the file, while the last goes through DiagramPixels.
 */
#include "tests/assets/AssetBytes.h"
#include "tests/assets/DiagramPixels.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace crossover::asset_tests {
namespace {

// Found by gtest through the cases' own namespace.
using test_support::CaseName;
using test_support::PrintTo;

// The file is read once, on the first call. If it cannot be read the copy is empty: the length
// test fails, and the field and palette tests fail through the exception from Byte.
const AssetBytes& DiagramFile() {
    static const AssetBytes file = AssetBytes::Committed("diagram.bmp");
    return file;
}

// 118 bytes come before the pixels, and 392 x 360 pixels at two to a byte take 70560. A row is 196
// bytes, a multiple of four, so the format adds no padding.
TEST(DiagramFile, Is70678BytesLong) {
    EXPECT_EQ(DiagramFile().Size(), 70678U);
}

// clang-format off
const HeaderField DiagramHeader[] = {
    // name                 offset width expected
    {"Signature",            0,  2, 'B' | 'M' << 8},
    {"FileSize",             2,  4, 70678},
    {"Reserved1",            6,  2, 0},
    {"Reserved2",            8,  2, 0},
    {"PixelDataOffset",     10,  4, 118},
    {"InfoHeaderSize",      14,  4, 40},
    {"Width",               18,  4, 392},
    {"HeightBottomUp",      22,  4, 360},
    {"Planes",              26,  2, 1},
    {"BitsPerPixel",        28,  2, 4},
    {"Compression",         30,  4, 0},
    {"ImageSize",           34,  4, 0},
    {"HorizontalResolution", 38, 4, 0},
    {"VerticalResolution",  42,  4, 0},
    {"ColoursUsed",         46,  4, 0},
    {"ImportantColours",    50,  4, 0},
};
// clang-format on

class DiagramHeaderTest : public testing::TestWithParam<HeaderField> {};

// The shift binds tighter than the or, so the signature is 0x4D42, stored as B then M. The pixel
// offset 118 is 14 + 40 bytes of headers and 16 palette entries of 4 bytes. A zero ColoursUsed
// stands for the full 16 colours of a 4-bit bitmap, and a zero ImageSize is allowed without
// compression.
TEST_P(DiagramHeaderTest, HoldsItsValue) {
    const HeaderField& field = GetParam();
    EXPECT_EQ(DiagramFile().Field(field.offset, field.width), field.expected);
}

INSTANTIATE_TEST_SUITE_P(Fields, DiagramHeaderTest, testing::ValuesIn(DiagramHeader),
                         CaseName<HeaderField>);

// The dark colours are 0xBF, entry 7 the light grey and entry 8 the dark grey.
// clang-format off
const PaletteEntry DiagramPalette[] = {
    {"Black",       0,  0x00, 0x00, 0x00}, {"DarkRed",     1,  0xBF, 0x00, 0x00},
    {"DarkGreen",   2,  0x00, 0xBF, 0x00}, {"DarkYellow",  3,  0xBF, 0xBF, 0x00},
    {"DarkBlue",    4,  0x00, 0x00, 0xBF}, {"DarkMagenta", 5,  0xBF, 0x00, 0xBF},
    {"DarkCyan",    6,  0x00, 0xBF, 0xBF}, {"LightGrey",   7,  0xC0, 0xC0, 0xC0},
    {"DarkGrey",    8,  0x80, 0x80, 0x80}, {"Red",         9,  0xFF, 0x00, 0x00},
    {"Green",       10, 0x00, 0xFF, 0x00}, {"Yellow",      11, 0xFF, 0xFF, 0x00},
    {"Blue",        12, 0x00, 0x00, 0xFF}, {"Magenta",     13, 0xFF, 0x00, 0xFF},
    {"Cyan",        14, 0x00, 0xFF, 0xFF}, {"White",       15, 0xFF, 0xFF, 0xFF},
};
// clang-format on

class DiagramPaletteTest : public testing::TestWithParam<PaletteEntry> {};

// The palette follows the 14-byte file header and the 40-byte info header, hence 54.
TEST_P(DiagramPaletteTest, IsStoredAsBlueGreenRedZero) {
    ExpectPaletteEntry(DiagramFile(), 54, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Entries, DiagramPaletteTest, testing::ValuesIn(DiagramPalette),
                         [](const auto& info) {
                             // The index goes in front of the name, as in 12Blue, so a failure
                             // shows which entry to look at.
                             return std::to_string(info.param.index) + info.param.name;
                         });

// Comparing whole sets works both ways: one stray pixel of another entry fails the test, and so
// does a diagram that no longer uses one of the three.
TEST(DiagramFile, UsesOnlyBlackBlueAndWhite) {
    std::set<int> used;
    for (int y = 0; y < DiagramPixels::Height; ++y) {
        for (int x = 0; x < DiagramPixels::Width; ++x) {
            used.insert(DiagramPixels::Committed().At(x, y));
        }
    }
    EXPECT_EQ(used,
              (std::set<int>{diagram_entry::Black, diagram_entry::Blue, diagram_entry::White}));
}

} // namespace
} // namespace crossover::asset_tests
