#pragma once

#include "calc/SectionKind.h"
#include "calc/SectionTable.h"
#include "ui/FormBuilder.h"

#include <QLocale>
#include <QString>
#include <QWidget>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QLabel;
class QLineEdit;

namespace crossover::ui {

class ValueLabel;

// The calculator's window: the layout of Feuille1Layout, each frequency box wired to the
// recalculation of its section, and the Exit button. The window keeps no state of its own; the
// boxes and value labels hold everything.
class CrossoverWindow : public QWidget {
    Q_OBJECT

public:
    // The decimal separator of the value texts comes from the regional settings given here.
    explicit CrossoverWindow(const QLocale& regionalSettings = QLocale::system(),
                             QWidget* parent = nullptr);

    ~CrossoverWindow() override;

    // Shows the window in the normal state with the focus in the first control of the tab order.
    void Open();

protected:
    // Writes one value into its label, with the name a screen reader speaks for it.
    virtual void ShowValue(QLabel& label, const QString& caption, const QString& spokenName);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct ValueLine {
        QLabel* label;
        QString spokenDesignator; // the designator label's caption without its "="
    };
    // A section's controls, found once when the window is built, so that a keystroke finds its
    // labels without looking anything up.
    struct BoundSection {
        calc::SectionKind kind;
        QLineEdit* box;
        std::array<ValueLine, calc::RowsPerSection> lines;
    };

    // The calculator's view of one section's controls, bound once: its box, its labels and the
    // window's separator, with no lookup of a control by its name on a keystroke.
    class SectionControls;

    template <typename Control> Control& ControlNamed(std::string_view name) const;
    void BindSections();
    void WireFrequencyBoxes();
    void WireExitButton();
    void LabelForScreenReaders();
    void LetValuesBeCopied();
    bool CopySelectedValue();

    BuiltForm form_;
    std::string decimalSeparator_;
    std::vector<BoundSection> sections_; // in the order of calc::SectionKind
    std::vector<std::unique_ptr<SectionControls>> sectionControls_; // one a section, in that order
    ValueLabel* selectedValue_ = nullptr; // the value label last pressed with the mouse
};

} // namespace crossover::ui
