#pragma once

#include "assets/draw/Canvas.h"
#include "assets/draw/Schematic.h"

namespace crossover::assets {

// Draws the elements in layers: wires first, so that the parts can cut them, then the parts,
// amplifiers, grounds, junction dots, terminals and last the texts.
void PaintSchematic(const Schematic& schematic, Canvas& canvas);

} // namespace crossover::assets
