#pragma once

#include "plot/DirectivityPicture.h"

#include <QWidget>

namespace crossover::designer {

// The curves off axis as plot --spinorama draws them, at the widget's size: the levels against
// the left axis, the directivity indices dashed against the right one. A picture of no curves
// shows its title, the reason why there are none.
class SpinoramaView : public QWidget {
    Q_OBJECT

public:
    explicit SpinoramaView(QWidget* parent = nullptr);

    void SetPicture(plot::SpinoramaPicture picture);
    void Clear();
    const plot::SpinoramaPicture& Picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    plot::SpinoramaPicture picture_;
};

} // namespace crossover::designer
