/*
 * Lets the base style draw first and then, for check boxes alone, lays a one-pixel outline over
 * the result in a colour worked out from the palette's window and window text colours.
 */
#include "designer/ControlContrastStyle.h"

#include "ui/Contrast.h"

#include <QPainter>
#include <QStyleOption>

namespace crossover::designer {

QColor ControlOutline(const QColor& window, const QColor& text) {
    // Halfway from the window to the text where that keeps 3:1, as a border is softer than text.
    const QColor softened((window.red() + text.red()) / 2, (window.green() + text.green()) / 2,
                          (window.blue() + text.blue()) / 2);
    if (ui::ContrastRatio(softened, window) >= ui::MarkContrast) {
        return softened;
    }
    return ui::ReadableOn(window, text, ui::MarkContrast);
}

void ControlContrastStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                         QPainter* painter, const QWidget* widget) const {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (element != PE_IndicatorCheckBox) {
        return;
    }
    const QColor window = option->palette.color(QPalette::Window);
    const QColor outline = ControlOutline(window, option->palette.color(QPalette::WindowText));
    // The painter belongs to the caller, so its pen, brush and hints are put back afterwards.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(outline, 1));
    // Inset by half the pen's width, so that the line falls inside the box's rectangle and not
    // across its edge.
    painter->drawRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5));
    painter->restore();
}

} // namespace crossover::designer
