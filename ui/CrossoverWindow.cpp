#include "ui/CrossoverWindow.h"

#include "calc/Calculator.h"
#include "ui/AccessibleRoles.h"
#include "ui/Feuille1Layout.h"
#include "ui/FrequencyReadNote.h"
#include "ui/PictureBox.h"
#include "ui/ValueLabel.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <stdexcept>
#include <string>

namespace crossover::ui {
namespace {

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), std::ssize(text));
}

// What a screen reader says for a caption: the text without the "=" that points to its control.
QString Spoken(const QString& caption) {
    return caption.endsWith(u'=') ? caption.chopped(1) : caption;
}

// What the diagram shows, for those who cannot see it.
const char* const DiagramName = "Circuit diagram";
const char* const DiagramDescription =
    "The three-way crossover: the input amplifier U1 feeds three outputs. The high output comes "
    "from the high-pass stage U2, the mid-range output from the high-pass stage U4 followed by "
    "the low-pass stage U5, and the low output from the low-pass stage U3. The five amplifiers "
    "U1 to U5 are LF356.";

} // namespace

// The labels of the section are matched by the names the calculator passes, which are those of
// the section's own rows: five comparisons of short names, no search of the window.
class CrossoverWindow::SectionControls final : public calc::FormControls {
public:
    SectionControls(CrossoverWindow& window, const BoundSection& section)
        : window_(window)
        , section_(section)
        , rows_(calc::SectionOf(section.kind).rows) {}

    std::string Text(std::string_view) const override { return section_.box->text().toStdString(); }

    void SetCaption(std::string_view labelName, std::string_view caption) override {
        for (std::size_t i = 0; i < calc::RowsPerSection; ++i) {
            if (rows_[i].valueLabel == labelName) {
                const ValueLine& line = section_.lines[i];
                const QString text = ToQString(caption);
                window_.ShowValue(*line.label, text, line.spokenDesignator + u' ' + text);
                return;
            }
        }
    }

    std::string DecimalSeparator() const override { return window_.decimalSeparator_; }

    void ShowFrequencyRead(std::string_view, double hertz) override {
        const QString note = FrequencyReadNote(hertz, window_.decimalSeparator_);
        section_.box->setToolTip(note);
        section_.box->setAccessibleDescription(note);
    }

private:
    CrossoverWindow& window_;
    const BoundSection& section_;
    const std::array<calc::ComponentRow, calc::RowsPerSection>& rows_;
};

CrossoverWindow::~CrossoverWindow() = default;

CrossoverWindow::CrossoverWindow(const QLocale& regionalSettings, QWidget* parent)
    : QWidget(parent)
    , form_(BuildForm(*this, Feuille1Layout()))
    , decimalSeparator_(regionalSettings.decimalPoint().toStdString()) {
    AnnounceWindowAndPictureRoles(staticMetaObject);
    BindSections();
    WireFrequencyBoxes();
    WireExitButton();
    LabelForScreenReaders();
    LetValuesBeCopied();
}

void CrossoverWindow::Open() {
    showNormal();
    form_.focusOrder.front()->setFocus(Qt::OtherFocusReason);
}

void CrossoverWindow::ShowValue(QLabel& label, const QString& caption, const QString& spokenName) {
    label.setText(caption);
    label.setAccessibleName(spokenName);
}

// Only while the window is built: a layout that lacks a control of the section table is a fault
// of the program, found the first time the window opens.
template <typename Control> Control& CrossoverWindow::ControlNamed(std::string_view name) const {
    const auto found = form_.controls.find(name);
    auto* control = found == form_.controls.end() ? nullptr : qobject_cast<Control*>(found->second);
    if (control == nullptr) {
        throw std::logic_error("the window has no control " + std::string(name) + " of that kind");
    }
    return *control;
}

void CrossoverWindow::BindSections() {
    for (const calc::CrossoverSection& section : calc::SectionTable()) {
        BoundSection& bound = sections_.emplace_back();
        bound.kind = section.kind;
        bound.box = &ControlNamed<QLineEdit>(section.frequencyBox);
        for (std::size_t i = 0; i < calc::RowsPerSection; ++i) {
            const calc::ComponentRow& row = section.rows[i];
            bound.lines[i] = {&ControlNamed<QLabel>(row.valueLabel),
                              Spoken(ControlNamed<QLabel>(row.designatorLabel).text())};
        }
    }
}

// textEdited is raised for every change the user makes (typing, deleting, cutting, pasting,
// undoing, redoing) and never for changes made by the program, which is what Change means. The
// calculator reads the box, writes the five labels in row order and tells what the box read,
// which its tooltip and its description then say.
void CrossoverWindow::WireFrequencyBoxes() {
    for (const BoundSection& section : sections_) {
        SectionControls& controls =
            *sectionControls_.emplace_back(std::make_unique<SectionControls>(*this, section));
        connect(section.box, &QLineEdit::textEdited, this,
                [&controls, kind = section.kind] { calc::RecalculateSection(kind, controls); });
        // What the empty box reads as, until the first change.
        controls.ShowFrequencyRead(calc::SectionOf(section.kind).frequencyBox,
                                   calc::ReadFrequency(section.box->text().toStdString()));
    }
}

// exit ends the event loop at once; quit would first offer every window the chance to close.
void CrossoverWindow::WireExitButton() {
    connect(&ControlNamed<QPushButton>(ExitButtonName), &QPushButton::clicked, this,
            [] { QCoreApplication::exit(0); });
}

// A screen reader names each box after its frequency caption and each value label after its
// designator and its value together, which it would not do through a buddy label alone: it
// would speak either the designator or the bare value. No caption holds a mnemonic, so no label
// takes the focus through its buddy.
void CrossoverWindow::LabelForScreenReaders() {
    for (const calc::CrossoverSection& section : calc::SectionTable()) {
        auto& caption = ControlNamed<QLabel>(section.captionLabel);
        auto& box = ControlNamed<QLineEdit>(section.frequencyBox);
        caption.setBuddy(&box);
        box.setAccessibleName(Spoken(caption.text()));
    }
    for (const BoundSection& section : sections_) {
        for (const ValueLine& line : section.lines) {
            line.label->setAccessibleName(line.spokenDesignator + QStringLiteral(" empty"));
        }
    }
    auto& diagram = ControlNamed<PictureBox>(DiagramBoxName);
    diagram.setAccessibleName(QString::fromLatin1(DiagramName));
    diagram.setAccessibleDescription(QString::fromLatin1(DiagramDescription));
}

// A value label holds the one selection of the window once it is pressed with the mouse, until
// a box selects text. Ctrl+C reaches the control with the focus, never a value label, so the
// focusable controls pass it on to the value that holds the selection.
void CrossoverWindow::LetValuesBeCopied() {
    for (const BoundSection& section : sections_) {
        for (const ValueLine& line : section.lines) {
            line.label->installEventFilter(this);
        }
        connect(section.box, &QLineEdit::selectionChanged, this, [this, box = section.box] {
            if (box->hasSelectedText() && selectedValue_ != nullptr) {
                selectedValue_->setSelection(0, 0);
                selectedValue_ = nullptr;
            }
        });
    }
    for (QWidget* control : form_.focusOrder) {
        control->installEventFilter(this);
    }
}

bool CrossoverWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        return CopySelectedValue();
    }
    if (event->type() == QEvent::MouseButtonPress) {
        auto* label = qobject_cast<ValueLabel*>(watched);
        if (label != nullptr) {
            if (selectedValue_ != nullptr && selectedValue_ != label) {
                selectedValue_->setSelection(0, 0);
            }
            for (const BoundSection& section : sections_) {
                section.box->deselect();
            }
            selectedValue_ = label;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool CrossoverWindow::CopySelectedValue() {
    return selectedValue_ != nullptr && selectedValue_->CopySelection();
}

} // namespace crossover::ui
