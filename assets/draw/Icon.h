#pragma once

#include "assets/draw/Canvas.h"
#include "assets/draw/IconLayout.h"

namespace crossover::assets {

// The image of one layout; pixels that no paint reaches hold icon_colour::Transparent.
Canvas DrawIcon(const IconLayout& layout);

} // namespace crossover::assets
