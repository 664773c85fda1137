#pragma once

#include <QFrame>
#include <QImage>
#include <QPixmap>

namespace crossover::ui {

// Shows a picture inside its one-pixel border, from the top-left corner, covering the whole of
// the inside at any screen density: pixel for pixel at 96 dots per inch, scaled with the layout
// elsewhere. It takes the focus like a control, shows it with a ring, and does nothing with it.
class PictureBox : public QFrame {
    Q_OBJECT

public:
    explicit PictureBox(QWidget* parent = nullptr);

    void SetPicture(const QImage& picture);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QPixmap& PictureAtSize(QSize size);

    QImage picture_;
    QPixmap scaled_; // the picture at the device size of the inside, made once per size
};

} // namespace crossover::ui
