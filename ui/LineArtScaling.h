#pragma once

#include <QImage>
#include <QSize>

namespace crossover {

// Scales a drawing of one-pixel lines to any size so that every stroke keeps one width. At a
// whole factor each source pixel becomes a square of device pixels. Otherwise the drawing is
// first enlarged by the next whole factor that way and then averaged down to the size: nearest
// neighbour alone would make some one-pixel lines one device pixel wide and others two.
QImage ScaleLineArt(const QImage& drawing, QSize size);

} // namespace crossover
