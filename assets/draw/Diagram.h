#pragma once

#include "assets/draw/Canvas.h"

namespace crossover::assets {

// The circuit diagram on its white background, in the diagram palette's black, blue and white.
Canvas DrawDiagram();

} // namespace crossover::assets
