#pragma once

#include "ui/FormDescription.h"

#include <QFont>

namespace crossover::ui {

// The font of a layout face at a pixel size. The layout's faces are Windows faces; where one is
// not installed, a face of the same kind and width stands in for it.
QFont LayoutFont(const FontSpec& spec, int pixelSize);

} // namespace crossover::ui
