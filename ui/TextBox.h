#pragma once

#include <QLineEdit>

namespace crossover::ui {

// A single-line box that marks the keyboard focus with a ring inside its border that stands out
// from its own background, whatever the style draws for the focus.
class TextBox : public QLineEdit {
    Q_OBJECT

public:
    explicit TextBox(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace crossover::ui
