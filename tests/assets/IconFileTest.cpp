/*
 * Checks an icon file holding a 32 x 32 and a 16 x 16 image, from its raw bytes up to its pixels.
 * The first tests read sizes, header fields, palettes and padding at fixed offsets. The pixel
 * tests describe each image as a list of coloured regions, work out which region shows at each
 * pixel, and compare its colour and mask bit with the image. Each region is a test case of its
 * own, and since the lists must leave no pixel out, the cases of one image together cover all of
 * it.
 */
#include "tests/assets/AssetBytes.h"
#include "tests/assets/IconImage.h"
#include "tests/assets/PixelExpectations.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace crossover::asset_tests {
namespace {

// Found by gtest through the cases' own namespace.
using test_support::CaseName;
using test_support::PrintTo;

// The file is reached through the large image, but the tests also use it with offsets that belong
// to the small one.
const AssetBytes& IconFile() {
    return IconImage::Large().File();
}

// The total agrees with the directory fields below: the small image starts at 782 and takes 296
// bytes, and 782 + 296 = 1078. The large one fills the space before it, as 38 + 744 = 782.
TEST(IconFile, Is1078BytesLong) {
    EXPECT_EQ(IconFile().Size(), 1078U);
}

// The file header, the two directory entries and both images' bitmap headers, whose height
// counts the colour rows and the mask rows.
// clang-format off
const HeaderField IconHeader[] = {
    // name                          offset width expected
    {"Reserved",                      0,   2, 0},
    {"TypeIcon",                      2,   2, 1},
    {"ImageCount",                    4,   2, 2},
    {"LargeEntryWidth",               6,   1, 32},
    {"LargeEntryHeight",              7,   1, 32},
    {"LargeEntryColours",             8,   1, 16},
    {"LargeEntryReserved",            9,   1, 0},
    {"LargeEntryPlanes",             10,   2, 1},
    {"LargeEntryBitsPerPixel",       12,   2, 4},
    {"LargeEntryBytes",              14,   4, 744},
    {"LargeEntryOffset",             18,   4, 38},
    {"SmallEntryWidth",              22,   1, 16},
    {"SmallEntryHeight",             23,   1, 16},
    {"SmallEntryColours",            24,   1, 16},
    {"SmallEntryReserved",           25,   1, 0},
    {"SmallEntryPlanes",             26,   2, 1},
    {"SmallEntryBitsPerPixel",       28,   2, 4},
    {"SmallEntryBytes",              30,   4, 296},
    {"SmallEntryOffset",             34,   4, 782},
    {"LargeHeaderSize",              38,   4, 40},
    {"LargeWidth",                   42,   4, 32},
    {"LargeHeightWithMask",          46,   4, 64},
    {"LargePlanes",                  50,   2, 1},
    {"LargeBitsPerPixel",            52,   2, 4},
    {"LargeCompression",             54,   4, 0},
    {"LargeImageSize",               58,   4, 512 + 128},
    {"LargeHorizontalResolution",    62,   4, 0},
    {"LargeVerticalResolution",      66,   4, 0},
    {"LargeColoursUsed",             70,   4, 0},
    {"LargeImportantColours",        74,   4, 0},
    {"SmallHeaderSize",             782,   4, 40},
    {"SmallWidth",                  786,   4, 16},
    {"SmallHeightWithMask",         790,   4, 32},
    {"SmallPlanes",                 794,   2, 1},
    {"SmallBitsPerPixel",           796,   2, 4},
    {"SmallCompression",            798,   4, 0},
    {"SmallImageSize",              802,   4, 128 + 64},
    {"SmallHorizontalResolution",   806,   4, 0},
    {"SmallVerticalResolution",     810,   4, 0},
    {"SmallColoursUsed",            814,   4, 0},
    {"SmallImportantColours",       818,   4, 0},
};
// clang-format on

class IconHeaderTest : public testing::TestWithParam<HeaderField> {};

// Each case reads `width` bytes at `offset` as one number, so a failure names the single field
// that differs.
TEST_P(IconHeaderTest, HoldsItsValue) {
    const HeaderField& field = GetParam();
    EXPECT_EQ(IconFile().Field(field.offset, field.width), field.expected);
}

INSTANTIATE_TEST_SUITE_P(Fields, IconHeaderTest, testing::ValuesIn(IconHeader),
                         CaseName<HeaderField>);

// The dark colours are 0x80, entry 7 the dark grey and entry 8 the light grey.
// clang-format off
const PaletteEntry IconPalette[] = {
    {"Black",       0,  0x00, 0x00, 0x00}, {"DarkRed",     1,  0x80, 0x00, 0x00},
    {"DarkGreen",   2,  0x00, 0x80, 0x00}, {"DarkYellow",  3,  0x80, 0x80, 0x00},
    {"DarkBlue",    4,  0x00, 0x00, 0x80}, {"DarkMagenta", 5,  0x80, 0x00, 0x80},
    {"DarkCyan",    6,  0x00, 0x80, 0x80}, {"DarkGrey",    7,  0x80, 0x80, 0x80},
    {"LightGrey",   8,  0xC0, 0xC0, 0xC0}, {"Red",         9,  0xFF, 0x00, 0x00},
    {"Green",       10, 0x00, 0xFF, 0x00}, {"Yellow",      11, 0xFF, 0xFF, 0x00},
    {"Blue",        12, 0x00, 0x00, 0xFF}, {"Magenta",     13, 0xFF, 0x00, 0xFF},
    {"Cyan",        14, 0x00, 0xFF, 0xFF}, {"White",       15, 0xFF, 0xFF, 0xFF},
};
// clang-format on

class IconPaletteTest : public testing::TestWithParam<PaletteEntry> {};

TEST_P(IconPaletteTest, IsSharedByBothImages) {
    // Each image carries its own copy of the palette, so an edit to one copy alone fails here, and
    // the trace tells which.
    for (const IconImage* image : {&IconImage::Large(), &IconImage::Small()}) {
        SCOPED_TRACE("image of " + std::to_string(image->Size()) + " pixels");
        // Skips the 40-byte bitmap header, whose size the header cases pin for both images; the
        // colour entries follow it directly.
        ExpectPaletteEntry(IconFile(), image->Offset() + 40, GetParam());
    }
}

INSTANTIATE_TEST_SUITE_P(Entries, IconPaletteTest, testing::ValuesIn(IconPalette),
                         [](const auto& info) {
                             // Puts the index before the name, as in 0Black or 12Blue, which keeps
                             // the case names distinct.
                             return std::to_string(info.param.index) + info.param.name;
                         });

TEST(IconFile, SmallMaskRowsArePaddedWithZeros) {
    const IconImage& small = IconImage::Small();
    // The offsets below step by 4 bytes a row, so they mean nothing if this does not hold, and the
    // test stops here.
    ASSERT_EQ(small.MaskRowBytes(), 4U);
    for (std::size_t row = 0; row < 16; ++row) {
        // Sixteen mask bits fill bytes 0 and 1 of a row, and bytes 2 and 3 only round it up to
        // four.
        for (std::size_t pad : {2U, 3U}) {
            EXPECT_EQ(IconFile().Byte(small.MaskOffset() + row * 4 + pad), 0) << "row " << row;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The pixel lists of both images. Regions are listed in drawing order: where two overlap, the
// later one shows (the trace over the graticule, the graticule over the screen).

constexpr int Transparent = -1;
constexpr int Black = 0;
constexpr int DarkGreen = 2;
constexpr int DarkGrey = 7;
constexpr int LightGrey = 8;
constexpr int White = 15;

// All four edges are inclusive. Mind the order in braces, left and right before top and bottom:
// {4, 26, 7, 24} covers 23 columns and 18 rows.
struct Rect {
    int left;
    int right;
    int top;
    int bottom;
};

// Takes the fixed coordinate first, as Column does: Row(3, 2, 28) is row 3 from column 2 to column
// 28.
Rect Row(int y, int left, int right) {
    return {left, right, y, y};
}
Rect Column(int x, int top, int bottom) {
    return {x, x, top, bottom};
}
Rect Pixel(int x, int y) {
    return {x, x, y, y};
}

struct IconRegion {
    const char* name;
    // A palette entry from 0 to 15, or Transparent, whose -1 cannot be mistaken for one.
    int colour;
    std::vector<Rect> rects;
};

// The order of the entries is part of the data. Pixel (12, 13) lies in Screen, Graticule and
// Trace, and is white because Trace comes last; moving Screen to the end would hide both others.
const std::vector<IconRegion> LargeRegions = {
    {"Transparent",
     Transparent,
     {Row(0, 0, 31), Row(1, 0, 31), Row(2, 0, 31), Row(29, 0, 31), Row(30, 0, 31), Row(31, 0, 31),
      Column(31, 0, 31), Row(3, 0, 1), Row(3, 29, 30), Pixel(0, 4), Pixel(30, 4), Pixel(0, 27),
      Pixel(30, 27), Row(28, 0, 1), Row(28, 29, 30)}},
    {"Outline",
     Black,
     {Row(3, 2, 28), Row(28, 2, 28), Column(0, 5, 26), Column(30, 5, 26), Pixel(1, 4), Pixel(29, 4),
      Pixel(1, 27), Pixel(29, 27)}},
    {"BezelWhite", White, {Row(4, 2, 28), Column(1, 5, 26)}},
    {"BezelLightGrey",
     LightGrey,
     {Row(5, 2, 28), Row(26, 2, 28), Column(2, 5, 26), Column(28, 5, 26), Pixel(3, 6), Pixel(27, 6),
      Pixel(3, 25), Pixel(27, 25)}},
    {"BezelDarkGrey", DarkGrey, {Column(29, 5, 26), Row(27, 2, 28)}},
    {"RecessDarkGrey", DarkGrey, {Row(6, 4, 26), Column(3, 7, 24)}},
    {"RecessWhite", White, {Row(25, 4, 26), Column(27, 7, 24)}},
    {"Screen", Black, {{4, 26, 7, 24}}},
    {"Graticule",
     DarkGreen,
     {Column(6, 8, 23), Column(9, 8, 23), Column(12, 8, 23), Column(15, 8, 23), Column(18, 8, 23),
      Column(21, 8, 23), Column(24, 8, 23), Row(10, 5, 25), Row(13, 5, 25), Row(16, 5, 25),
      Row(19, 5, 25), Row(22, 5, 25)}},
    {"Trace",
     White,
     {Row(18, 5, 7), Pixel(8, 17), Column(9, 15, 16), Pixel(10, 14), Row(13, 11, 13), Pixel(14, 14),
      Column(15, 15, 16), Pixel(16, 17), Row(18, 17, 19), Pixel(20, 17), Column(21, 15, 16),
      Pixel(22, 14), Row(13, 23, 25)}},
};

// Follows the same rules on 16 x 16 pixels: (6, 6) lies on a graticule column and on the trace,
// and shows the trace.
const std::vector<IconRegion> SmallRegions = {
    {"Transparent",
     Transparent,
     {Row(0, 0, 15), Row(15, 0, 15), Pixel(0, 1), Pixel(15, 1), Pixel(0, 14), Pixel(15, 14)}},
    {"Outline",
     Black,
     {Row(1, 1, 14), Row(14, 1, 14), Column(0, 2, 13), Column(15, 2, 13), Pixel(14, 2),
      Pixel(1, 13), Pixel(14, 13)}},
    {"BezelWhite", White, {Row(2, 1, 13), Column(1, 3, 12)}},
    {"BezelLightGrey", LightGrey, {Column(14, 3, 12), Row(13, 2, 13)}},
    {"Screen", Black, {{2, 13, 3, 12}}},
    {"Graticule",
     DarkGreen,
     {Row(4, 3, 12), Row(7, 3, 12), Row(10, 3, 12), Column(3, 5, 11), Column(6, 5, 11),
      Column(9, 5, 11), Column(12, 5, 11)}},
    {"Trace",
     White,
     {Pixel(3, 9), Column(4, 7, 8), Row(6, 5, 7), Column(8, 7, 8), Row(9, 9, 11), Pixel(12, 8)}},
};

struct RegionCase {
    std::string name;
    const IconImage* image;
    // Points to one of the namespace-level lists, which outlive the cases. The whole list is
    // needed, not just one region, to know what later regions cover.
    const std::vector<IconRegion>* regions;
    std::size_t region;
};

// The prefix keeps the names apart, since both lists have regions called Outline, Screen or Trace
// and gtest needs distinct names within a suite.
std::vector<RegionCase> RegionCases() {
    std::vector<RegionCase> cases;
    for (std::size_t i = 0; i < LargeRegions.size(); ++i) {
        cases.push_back(
            {std::string("Large") + LargeRegions[i].name, &IconImage::Large(), &LargeRegions, i});
    }
    for (std::size_t i = 0; i < SmallRegions.size(); ++i) {
        cases.push_back(
            {std::string("Small") + SmallRegions[i].name, &IconImage::Small(), &SmallRegions, i});
    }
    return cases;
}

// For each pixel, the last region of the list that covers it; -1 where none does.
std::vector<int> RegionOwners(const std::vector<IconRegion>& regions, int size) {
    // One cell a pixel, row after row: in the large image (12, 13) is cell 13 * 32 + 12 = 428.
    std::vector<int> owners(static_cast<std::size_t>(size * size), -1);
    for (std::size_t r = 0; r < regions.size(); ++r) {
        for (const Rect& rect : regions[r].rects) {
            for (int y = rect.top; y <= rect.bottom; ++y) {
                for (int x = rect.left; x <= rect.right; ++x) {
                    // Later regions overwrite earlier ones, so cell 428 becomes 7, then 8, then 9,
                    // the index of Trace. The index is not checked against the image, so
                    // rectangles must stay within it.
                    owners[static_cast<std::size_t>(y * size + x)] = static_cast<int>(r);
                }
            }
        }
    }
    return owners;
}

class IconRegionTest : public testing::TestWithParam<RegionCase> {};

TEST_P(IconRegionTest, ShowsItsColourWhereNoLaterRegionCoversIt) {
    const RegionCase& c = GetParam();
    const IconImage& image = *c.image;
    const int expectedColour = (*c.regions)[c.region].colour;
    const bool transparent = expectedColour == Transparent;
    const std::vector<int> owners = RegionOwners(*c.regions, image.Size());
    // A pixel left at -1 would belong to no case and never be compared, so a gap in the list stops
    // the test.
    ASSERT_EQ(std::count(owners.begin(), owners.end(), -1), 0)
        << "the lists leave pixels of the image undescribed";

    // Colours and mask bits are gathered apart, so each failure report says which of the two is
    // wrong.
    PixelExpectations colours([&image](int x, int y) { return image.Colour(x, y); });
    PixelExpectations mask([&image](int x, int y) { return image.Mask(x, y); });
    int shown = 0;
    for (int y = 0; y < image.Size(); ++y) {
        for (int x = 0; x < image.Size(); ++x) {
            // Pixels hidden by a later region are left to that region's own case.
            if (owners[static_cast<std::size_t>(y * image.Size() + x)] !=
                static_cast<int>(c.region)) {
                continue;
            }
            // Counts the compared pixels, because a region with none would otherwise pass without
            // checking anything.
            ++shown;
            // A see-through pixel has its mask bit set and colour entry 0.
            colours.At(x, y, transparent ? 0 : expectedColour);
            // The mask is checked for opaque regions too, where the bit must be 0. Black shares
            // colour entry 0 with transparent pixels, so only the mask tells those two apart.
            mask.At(x, y, transparent ? 1 : 0);
        }
    }
    EXPECT_GT(shown, 0) << "the region is covered entirely by later ones";
    EXPECT_TRUE(colours.Met()) << "colour entries: " << colours.Report();
    EXPECT_TRUE(mask.Met()) << "mask bits: " << mask.Report();
}

INSTANTIATE_TEST_SUITE_P(Images, IconRegionTest, testing::ValuesIn(RegionCases()),
                         CaseName<RegionCase>);

} // namespace
} // namespace crossover::asset_tests
