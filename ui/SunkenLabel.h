#pragma once

#include <QLabel>

namespace crossover::ui {

// A label with the sunken border and the colour roles of a text box, so that a value shown
// beside a box looks like one, in whatever style the platform draws boxes.
class SunkenLabel : public QLabel {
    Q_OBJECT

public:
    explicit SunkenLabel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap Panel() const;
    int BorderWidth() const;
};

} // namespace crossover::ui
