#pragma once

#include <QLabel>

namespace crossover::designer {

// A label whose text a screen reader reads as text, not only as a name: a refused value's
// reason, a warning. Qt's labels offer no text interface, so this one brings its own; each new
// text is announced as a change of the text.
class ReadableLabel : public QLabel {
    Q_OBJECT

public:
    explicit ReadableLabel(const QString& accessibleName, QWidget* parent = nullptr);

    // The text shown and read; hidden while it is empty when hideEmpty.
    void SetMessage(const QString& text);
    void SetHiddenWhenEmpty(bool hide) { hideEmpty_ = hide; }

private:
    bool hideEmpty_ = false;
};

} // namespace crossover::designer
