#pragma once

#include <QProxyStyle>

namespace crossover::designer {

// The application's style, with the box of a check box outlined so that it stands out from the
// window by 3:1, as a control's boundary must: a dark theme's box is drawn a shade darker than
// its window and all but vanishes. The outline takes the theme's text colour, softened as far
// as 3:1 allows, else black or white.
class ControlContrastStyle : public QProxyStyle {
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

// The colour of that outline on the given window and text colours.
QColor ControlOutline(const QColor& window, const QColor& text);

} // namespace crossover::designer
