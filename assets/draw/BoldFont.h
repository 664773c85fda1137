#pragma once

#include "assets/draw/Font.h"

namespace crossover::assets {

// The bold sans-serif face of the terminal names and the legend: capitals and digits 10 pixels
// high with strokes 2 pixels wide, each glyph as wide as it needs and 2 blank columns apart.
const Font& BoldFont();

} // namespace crossover::assets
