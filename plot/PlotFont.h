#pragma once

#include "base/Checked.h"

#include <QFont>
#include <QString>

namespace crossover::plot {

// Where the set-up installs the pictures' typeface (Debian's fonts-dejavu-core).
inline constexpr const char* PlotFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Registers the typeface from its file with the running QGuiApplication, once per file and
// program, so that text looks the same on every machine instead of whatever the font
// configuration picks. Fails with a message naming the file when it cannot be loaded.
base::Checked<void> LoadPlotFont(const QString& file = QString::fromLatin1(PlotFontFile));

// The loaded typeface at a size in logical pixels.
QFont PlotFont(int pixelSize);

} // namespace crossover::plot
