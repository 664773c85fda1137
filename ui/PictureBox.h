#pragma once

#include <QFrame>
#include <QPixmap>

namespace crossover {

// Shows a picture unscaled from the top-left corner inside its border, on its background colour.
// It takes the focus like a control but does nothing with it.
class PictureBox : public QFrame {
    Q_OBJECT

public:
    explicit PictureBox(QWidget* parent = nullptr);

    void SetPicture(const QPixmap& picture);
    const QPixmap& Picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
};

} // namespace crossover
