#pragma once

namespace crossover::plot {

// Call before creating the QGuiApplication. A plot is drawn into memory and never needs a
// window, so Qt's offscreen platform is chosen unless the user asked for a platform through
// QT_QPA_PLATFORM: then the program runs the same with or without a display (a build server,
// an ssh session whose DISPLAY points nowhere) and never fails on a missing X or Wayland server.
void EnsureGuiPlatform();

} // namespace crossover::plot
