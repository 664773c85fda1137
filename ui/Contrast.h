#pragma once

#include <QColor>

namespace crossover::ui {

// Contrast as the Web Content Accessibility Guidelines measure it: (L1 + 0.05) / (L2 + 0.05)
// of the two relative luminances, from 1 (same colour) to 21 (black on white).
double RelativeLuminance(const QColor& colour);
double ContrastRatio(const QColor& first, const QColor& second);

// Text needs 4.5:1 against its background; a focus mark or a border 3:1.
inline constexpr double TextContrast = 4.5;
inline constexpr double MarkContrast = 3.0;

// The preferred colour where it stands out from the background by at least the given ratio;
// otherwise black or white, whichever stands out more.
QColor ReadableOn(const QColor& background, const QColor& preferred, double minimumRatio);

// Black or white, whichever stands out more from the background.
QColor StrongestOn(const QColor& background);

} // namespace crossover::ui
