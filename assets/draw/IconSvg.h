#pragma once

#include "assets/draw/Canvas.h"
#include "assets/draw/Palette.h"

#include <string>

namespace crossover::assets {

// The icon image as a scalable picture for the desktop's icon theme: one 1 x 1 square per
// pixel that is not see-through, on a view box of the image's size, so that a renderer at any
// whole multiple of that size shows the pixels as crisp blocks rather than blurred edges.
std::string EncodeSvg(const Canvas& image, const Palette& palette);

} // namespace crossover::assets
