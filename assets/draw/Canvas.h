#pragma once

#include "assets/draw/Geometry.h"

#include <cstdint>
#include <vector>

namespace crossover::assets {

// An entry of a 16-colour palette.
using ColourIndex = std::uint8_t;

// A raster of palette entries. Every write is bounds-checked, so a drawing table that reaches
// past the picture's edge stops the drawing instead of being clipped unnoticed.
class Canvas {
public:
    Canvas(int width, int height, ColourIndex background);

    int Width() const { return width_; }
    int Height() const { return height_; }

    ColourIndex At(int x, int y) const;
    ColourIndex At(Point p) const { return At(p.x, p.y); }
    void Set(int x, int y, ColourIndex colour);
    void Set(Point p, ColourIndex colour) { Set(p.x, p.y, colour); }
    void Fill(Span columns, Span rows, ColourIndex colour);

private:
    std::size_t IndexOf(int x, int y) const;

    int width_;
    int height_;
    std::vector<ColourIndex> pixels_;
};

} // namespace crossover::assets
