#include "assets/draw/IconLayout.h"

#include "assets/draw/IconPalette.h"

#include <array>

namespace crossover::assets {
namespace {

using namespace icon_colour;

constexpr IconPaint Row(ColourIndex colour, int y, Span columns) {
    return {colour, columns, {y, y}};
}
constexpr IconPaint Column(ColourIndex colour, int x, Span rows) {
    return {colour, {x, x}, rows};
}
constexpr IconPaint Pixel(ColourIndex colour, int x, int y) {
    return {colour, {x, x}, {y, y}};
}
constexpr IconPaint Area(ColourIndex colour, Span columns, Span rows) {
    return {colour, columns, rows};
}

// An oscilloscope screen in a grey bevelled frame. Everything the paints leave out stays
// see-through: rows 0-2 and 29-31, column 31 and the frame's corners outside its outline.
// clang-format off
constexpr IconPaint LargeScreen[] = {
    // outline, with single pixels cutting the corners
    Row(Black, 3, {2, 28}),          Row(Black, 28, {2, 28}),
    Column(Black, 0, {5, 26}),       Column(Black, 30, {5, 26}),
    Pixel(Black, 1, 4),  Pixel(Black, 29, 4),  Pixel(Black, 1, 27),  Pixel(Black, 29, 27),
    // bezel: lit from the top left
    Row(White, 4, {2, 28}),          Column(White, 1, {5, 26}),
    Row(LightGrey, 5, {2, 28}),      Row(LightGrey, 26, {2, 28}),
    Column(LightGrey, 2, {5, 26}),   Column(LightGrey, 28, {5, 26}),
    Pixel(LightGrey, 3, 6),  Pixel(LightGrey, 27, 6),  Pixel(LightGrey, 3, 25),  Pixel(LightGrey, 27, 25),
    Column(DarkGrey, 29, {5, 26}),   Row(DarkGrey, 27, {2, 28}),
    // screen recess: shaded the other way round
    Row(DarkGrey, 6, {4, 26}),       Column(DarkGrey, 3, {7, 24}),
    Row(White, 25, {4, 26}),         Column(White, 27, {7, 24}),
    // screen
    Area(Black, {4, 26}, {7, 24}),
    // graticule
    Column(DarkGreen, 6, {8, 23}),   Column(DarkGreen, 9, {8, 23}),   Column(DarkGreen, 12, {8, 23}),
    Column(DarkGreen, 15, {8, 23}),  Column(DarkGreen, 18, {8, 23}),  Column(DarkGreen, 21, {8, 23}),
    Column(DarkGreen, 24, {8, 23}),
    Row(DarkGreen, 10, {5, 25}),     Row(DarkGreen, 13, {5, 25}),     Row(DarkGreen, 16, {5, 25}),
    Row(DarkGreen, 19, {5, 25}),     Row(DarkGreen, 22, {5, 25}),
    // trace: troughs on y 18, crests on y 13, 12 pixels a period
    Area(White, {5, 7}, {18, 18}),   Pixel(White, 8, 17),   Area(White, {9, 9}, {15, 16}),
    Pixel(White, 10, 14),            Area(White, {11, 13}, {13, 13}),
    Pixel(White, 14, 14),            Area(White, {15, 15}, {15, 16}),  Pixel(White, 16, 17),
    Area(White, {17, 19}, {18, 18}), Pixel(White, 20, 17),  Area(White, {21, 21}, {15, 16}),
    Pixel(White, 22, 14),            Area(White, {23, 25}, {13, 13}),
};

// Drawn for its size rather than reduced from the large one: three horizontal and four
// vertical graticule lines, no dark grey. See-through: rows 0 and 15 and the four corners of
// rows 1 and 14.
constexpr IconPaint SmallScreen[] = {
    // outline
    Row(Black, 1, {1, 14}),          Row(Black, 14, {1, 14}),
    Column(Black, 0, {2, 13}),       Column(Black, 15, {2, 13}),
    Pixel(Black, 14, 2),  Pixel(Black, 1, 13),  Pixel(Black, 14, 13),
    // bezel
    Row(White, 2, {1, 13}),          Column(White, 1, {3, 12}),
    Column(LightGrey, 14, {3, 12}),  Row(LightGrey, 13, {2, 13}),
    // screen
    Area(Black, {2, 13}, {3, 12}),
    // graticule
    Row(DarkGreen, 4, {3, 12}),      Row(DarkGreen, 7, {3, 12}),      Row(DarkGreen, 10, {3, 12}),
    Column(DarkGreen, 3, {5, 11}),   Column(DarkGreen, 6, {5, 11}),   Column(DarkGreen, 9, {5, 11}),
    Column(DarkGreen, 12, {5, 11}),
    // trace
    Pixel(White, 3, 9),              Area(White, {4, 4}, {7, 8}),     Area(White, {5, 7}, {6, 6}),
    Area(White, {8, 8}, {7, 8}),     Area(White, {9, 11}, {9, 9}),    Pixel(White, 12, 8),
};
// clang-format on

constexpr std::array<IconLayout, 2> Layouts{{
    {32, LargeScreen},
    {16, SmallScreen},
}};

constexpr bool InsideTheirSquares() {
    for (const IconLayout& layout : Layouts) {
        const Span square{0, layout.size - 1};
        for (const IconPaint& paint : layout.paints) {
            if (!square.Contains(paint.columns.first) || !square.Contains(paint.columns.last) ||
                !square.Contains(paint.rows.first) || !square.Contains(paint.rows.last)) {
                return false;
            }
        }
    }
    return true;
}
static_assert(InsideTheirSquares());

} // namespace

std::span<const IconLayout> IconLayouts() {
    return Layouts;
}

} // namespace crossover::assets
