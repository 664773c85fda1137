#pragma once

#include <QImage>
#include <QSize>

namespace crossover::ui {

// Scales a drawing of one-pixel lines to any size so that every stroke keeps one width. Each
// pixel of the result is the average of the drawing over the area it covers, the drawing's
// pixels taken as solid squares. That is the same as enlarging the drawing by the next whole
// factor with nearest neighbour and then averaging it down to the size; at a whole factor it is
// nearest neighbour itself, each pixel becoming a square of pixels. Plain nearest neighbour at a
// fractional factor would make some one-pixel lines one device pixel wide and others two; here
// every line carries the same ink, the factor's worth, spread the same way along its length.
QImage ScaleLineArt(const QImage& drawing, QSize size);

} // namespace crossover::ui
