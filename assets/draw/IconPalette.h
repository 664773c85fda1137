#pragma once

#include "assets/draw/Canvas.h"
#include "assets/draw/Palette.h"

namespace crossover::assets {

// The icon's 16 colours, shared by both of its images. Unlike the diagram's palette, the dark
// colours are 0x80 and entry 7 is the dark grey, entry 8 the light grey.
// clang-format off
inline constexpr Palette IconPalette{{
    {0x00, 0x00, 0x00}, {0x80, 0x00, 0x00}, {0x00, 0x80, 0x00}, {0x80, 0x80, 0x00},
    {0x00, 0x00, 0x80}, {0x80, 0x00, 0x80}, {0x00, 0x80, 0x80}, {0x80, 0x80, 0x80},
    {0xC0, 0xC0, 0xC0}, {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00}, {0xFF, 0xFF, 0x00},
    {0x00, 0x00, 0xFF}, {0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF},
}};
// clang-format on

namespace icon_colour {
inline constexpr ColourIndex Black = 0;
inline constexpr ColourIndex DarkGreen = 2;
inline constexpr ColourIndex DarkGrey = 7;
inline constexpr ColourIndex LightGrey = 8;
inline constexpr ColourIndex White = 15;
// An icon raster marks see-through pixels with an index outside the palette; the file stores
// them as colour 0 under a set mask bit.
inline constexpr ColourIndex Transparent = 0xFF;
} // namespace icon_colour

} // namespace crossover::assets
