/*
 * Turns a layout into pixels by filling its rectangles in table order over a canvas that starts
 * out see-through.
 */
#include "assets/draw/Icon.h"

#include "assets/draw/IconPalette.h"

namespace crossover::assets {

Canvas DrawIcon(const IconLayout& layout) {
    Canvas image(layout.size, layout.size, icon_colour::Transparent);
    for (const IconPaint& paint : layout.paints) {
        image.Fill(paint.columns, paint.rows, paint.colour);
    }
    return image;
}

} // namespace crossover::assets
