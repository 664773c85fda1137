#include "ui/CrossoverWindow.h"

#include "calc/RecalculateSection.h"
#include "calc/SectionTable.h"
#include "ui/Feuille1Layout.h"
#include "ui/PictureBox.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <stdexcept>
#include <string>

namespace crossover {

CrossoverWindow::CrossoverWindow(const QLocale& regionalSettings, QWidget* parent)
    : QWidget(parent)
    , form_(BuildForm(*this, Feuille1Layout()))
    , decimalSeparator_(regionalSettings.decimalPoint().toStdString()) {
    WireFrequencyBoxes();
    WireExitButton();
    LabelForScreenReaders();
}

void CrossoverWindow::Open() {
    showNormal();
    form_.focusOrder.front()->setFocus(Qt::OtherFocusReason);
}

PictureBox& CrossoverWindow::DiagramBox() {
    return ControlNamed<PictureBox>(DiagramBoxName);
}

std::string CrossoverWindow::Text(std::string_view boxName) const {
    return ControlNamed<QLineEdit>(boxName).text().toStdString();
}

void CrossoverWindow::SetCaption(std::string_view labelName, std::string_view caption) {
    ControlNamed<QLabel>(labelName).setText(QString::fromUtf8(caption.data(), std::ssize(caption)));
}

std::string CrossoverWindow::DecimalSeparator() const {
    return decimalSeparator_;
}

template <typename Control> Control& CrossoverWindow::ControlNamed(std::string_view name) const {
    const auto found = form_.controls.find(name);
    auto* control = found == form_.controls.end() ? nullptr : qobject_cast<Control*>(found->second);
    if (control == nullptr) {
        throw std::logic_error("the window has no control " + std::string(name) + " of that kind");
    }
    return *control;
}

// textEdited is raised for every change the user makes (typing, deleting, cutting, pasting,
// undoing, redoing) and never for changes made by the program, which is what Change means.
void CrossoverWindow::WireFrequencyBoxes() {
    for (const CrossoverSection& section : SectionTable()) {
        connect(&ControlNamed<QLineEdit>(section.frequencyBox), &QLineEdit::textEdited, this,
                [this, kind = section.kind] { RecalculateSection(kind, *this); });
    }
}

// exit ends the event loop at once; quit would first offer every window the chance to close.
void CrossoverWindow::WireExitButton() {
    connect(&ControlNamed<QPushButton>(ExitButtonName), &QPushButton::clicked, this,
            [] { QCoreApplication::exit(0); });
}

// A screen reader names a control after the label whose buddy it is: each box after its
// frequency caption, each value after its designator. No caption holds a mnemonic, so no label
// takes the focus through its buddy.
void CrossoverWindow::LabelForScreenReaders() {
    for (const CrossoverSection& section : SectionTable()) {
        ControlNamed<QLabel>(section.captionLabel)
            .setBuddy(&ControlNamed<QLineEdit>(section.frequencyBox));
        for (const ComponentRow& row : section.rows) {
            ControlNamed<QLabel>(row.designatorLabel)
                .setBuddy(&ControlNamed<QLabel>(row.valueLabel));
        }
    }
}

} // namespace crossover
