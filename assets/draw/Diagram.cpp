/*
 * Starts from a white canvas of the layout's fixed size and paints the assembled schematic onto
 * it.
 */
#include "assets/draw/Diagram.h"

#include "assets/draw/DiagramLayout.h"
#include "assets/draw/DiagramPalette.h"
#include "assets/draw/SchematicPainter.h"

namespace crossover::assets {

Canvas DrawDiagram() {
    Canvas canvas(DiagramWidth, DiagramHeight, diagram_colour::White);
    PaintSchematic(DiagramSchematic(), canvas);
    return canvas;
}

} // namespace crossover::assets
