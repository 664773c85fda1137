#pragma once

#include <QColor>
#include <QPalette>

namespace crossover::ui {

// Qt's own palette, as the offscreen platform gives it: black text on light grey.
inline QPalette LightPalette() {
    return QPalette(QColor(239, 239, 239));
}

// The colours of GNOME's Adwaita-dark theme, which Qt's gtk3 platform theme hands on.
inline QPalette DarkPalette() {
    QPalette palette(QColor(53, 53, 53));
    const QColor text(238, 238, 236);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, QColor(45, 45, 45));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(53, 53, 53));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Highlight, QColor(21, 83, 158));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    return palette;
}

} // namespace crossover::ui
