/*
 * Keeps the pixels row after row in one vector; reads and writes go through IndexOf, which throws
 * before the vector is touched.
 */
#include "assets/draw/Canvas.h"

#include <stdexcept>
#include <string>

namespace crossover::assets {

Canvas::Canvas(int width, int height, ColourIndex background)
    : width_(width)
    , height_(height)
    , pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), background) {}

ColourIndex Canvas::At(int x, int y) const {
    return pixels_[IndexOf(x, y)];
}

void Canvas::Set(int x, int y, ColourIndex colour) {
    pixels_[IndexOf(x, y)] = colour;
}

// Both ends of a span are included: {2, 4} covers three pixels. When a pixel lies outside, the
// ones set before it stay set.
void Canvas::Fill(Span columns, Span rows, ColourIndex colour) {
    for (int y = rows.first; y <= rows.last; ++y) {
        for (int x = columns.first; x <= columns.last; ++x) {
            Set(x, y, colour);
        }
    }
}

std::size_t Canvas::IndexOf(int x, int y) const {
    // Without the test on x, (width_, 0) would silently address the first pixel of row 1.
    if (x < 0 || x >= width_ || y < 0 || y >= height_) {
        throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                ") lies outside the " + std::to_string(width_) + " x " +
                                std::to_string(height_) + " picture");
    }
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
}

} // namespace crossover::assets
