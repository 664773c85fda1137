#pragma once

#include "plot/PlotData.h"
#include "plot/PlotPainter.h"

#include <QPixmap>
#include <QWidget>
#include <optional>

namespace crossover::designer {

// The response as the plot command draws it, at the widget's size, at every screen density
// (the painter draws in logical pixels). Tells the frequency under the mouse and each curve's
// level there.
class PlotView : public QWidget {
    Q_OBJECT

public:
    explicit PlotView(QWidget* parent = nullptr);

    void SetPicture(plot::PlotData picture);
    const plot::PlotData& Picture() const { return picture_; }
    // How often the widget has been painted, for the tests of its liveness.
    int Paints() const { return paints_; }

signals:
    // The frequency under the mouse and the levels there, one line; empty off the panels.
    void CursorMoved(const QString& reading);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    plot::PlotData picture_;
    // The picture's background as last drawn, at the screen's density, and what it was drawn
    // from: a change of the design redraws only the title and the curves over it.
    QPixmap background_;
    std::optional<plot::PlotBackground> backgroundOf_;
    int paints_ = 0;
};

// The frequency at x of a picture of the given width, and each curve's level at the nearest
// point of the curve, as one line; empty when x lies outside the panels.
QString CursorReading(const plot::PlotData& picture, QSizeF size, double x);

} // namespace crossover::designer
