#pragma once

#include "assets/draw/Schematic.h"

namespace crossover::assets {

inline constexpr int DiagramWidth = 392;
inline constexpr int DiagramHeight = 360;

// The whole crossover: the input stage, the wires between the blocks, the four filter blocks,
// the terminals and every printed text.
Schematic DiagramSchematic();

} // namespace crossover::assets
