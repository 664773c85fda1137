#pragma once

#include "calc/FormControls.h"
#include "ui/FormBuilder.h"

#include <QLocale>
#include <QWidget>
#include <string>
#include <string_view>

namespace crossover {

class PictureBox;

// The calculator's window: the layout of Feuille1Layout, each frequency box wired to the
// recalculation of its section, and the Exit button. The window keeps no state of its own; the
// boxes and value labels hold everything.
class CrossoverWindow : public QWidget, public FormControls {
    Q_OBJECT

public:
    // The decimal separator of the value texts comes from the regional settings given here.
    explicit CrossoverWindow(const QLocale& regionalSettings = QLocale::system(),
                             QWidget* parent = nullptr);

    // Shows the window in the normal state with the focus in the first control of the tab order.
    void Open();

    // Where the circuit diagram goes.
    PictureBox& DiagramBox();

    std::string Text(std::string_view boxName) const override;
    void SetCaption(std::string_view labelName, std::string_view caption) override;
    std::string DecimalSeparator() const override;

private:
    template <typename Control> Control& ControlNamed(std::string_view name) const;
    void WireFrequencyBoxes();
    void WireExitButton();
    void LabelForScreenReaders();

    BuiltForm form_;
    std::string decimalSeparator_;
};

} // namespace crossover
