#pragma once

#include "ui/SunkenLabel.h"

namespace crossover::ui {

// A computed value: its text can be selected with the mouse and copied, through its context
// menu or Ctrl+C, into a parts list. It takes no focus, so the tab order stays that of the
// boxes; the window passes Ctrl+C on to it.
class ValueLabel : public SunkenLabel {
    Q_OBJECT

public:
    explicit ValueLabel(QWidget* parent = nullptr);

    // Puts the selected text on the clipboard; false when nothing is selected.
    bool CopySelection() const;

protected:
    // Qt's own label offers no menu for plain text, so the label makes its own.
    void contextMenuEvent(QContextMenuEvent* event) override;
};

} // namespace crossover::ui
