#pragma once

#include "assets/draw/Canvas.h"
#include "assets/draw/Geometry.h"

#include <span>

namespace crossover::assets {

// One rectangle of an icon image filled with one palette entry.
struct IconPaint {
    ColourIndex colour;
    Span columns;
    Span rows;
};

// A square icon image: its paints are laid in order on a see-through square, so a later paint
// covers an earlier one (the trace lies over the graticule, the graticule over the screen).
struct IconLayout {
    int size;
    std::span<const IconPaint> paints;
};

// The 32 x 32 and the 16 x 16 image, in the order the icon file stores them.
std::span<const IconLayout> IconLayouts();

} // namespace crossover::assets
