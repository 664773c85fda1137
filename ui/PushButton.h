#pragma once

#include <QPushButton>

namespace crossover::ui {

// A push button that marks the keyboard focus with a ring inside its bevel that stands out from
// the button's face, whatever the style draws for the focus.
class PushButton : public QPushButton {
    Q_OBJECT

public:
    explicit PushButton(const QString& caption, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace crossover::ui
