#include "ui/FormBuilder.h"

#include "ui/Contrast.h"
#include "ui/LayoutFont.h"
#include "ui/PictureBox.h"
#include "ui/PushButton.h"
#include "ui/TextBox.h"
#include "ui/TwipScale.h"
#include "ui/ValueLabel.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <algorithm>
#include <limits>

namespace crossover::ui {
namespace {

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), std::ssize(text));
}

Qt::Alignment HorizontalAlignment(TextAlignment alignment) {
    switch (alignment) {
    case TextAlignment::Left:
        return Qt::AlignLeft;
    case TextAlignment::Right:
        return Qt::AlignRight;
    case TextAlignment::Centre:
        return Qt::AlignHCenter;
    }
    return Qt::AlignLeft;
}

void ApplyFrame(QFrame& frame, Border border) {
    switch (border) {
    case Border::Flat:
        frame.setFrameStyle(QFrame::Box | QFrame::Plain);
        frame.setLineWidth(1);
        break;
    case Border::NoBorder:
    case Border::Sunken: // drawn by SunkenLabel
    case Border::Bevel:
        frame.setFrameStyle(QFrame::NoFrame);
        break;
    }
}

QWidget* CreateControl(const ControlSpec& spec, QWidget& window) {
    switch (spec.kind) {
    case ControlKind::Label: {
        const bool sunken = spec.border == Border::Sunken;
        QLabel* label = sunken ? new ValueLabel(&window) : new QLabel(&window);
        // Captions are plain text drawn from the top edge, never wrapped, clipped at the edge.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(HorizontalAlignment(spec.alignment) | Qt::AlignTop);
        label->setIndent(0);
        label->setText(ToQString(spec.caption));
        if (!sunken) {
            label->setAutoFillBackground(true);
            ApplyFrame(*label, spec.border);
        }
        return label;
    }
    case ControlKind::TextBox: {
        auto* box = new TextBox(&window);
        box->setAlignment(HorizontalAlignment(spec.alignment) | Qt::AlignVCenter);
        box->setFrame(spec.border == Border::Sunken);
        // A box has no length limit of its own; Qt's default would cut a paste at 32767.
        box->setMaxLength(std::numeric_limits<int>::max());
        return box;
    }
    case ControlKind::PictureBox: {
        auto* picture = new PictureBox(&window);
        ApplyFrame(*picture, spec.border);
        picture->SetPicture(QImage(ToQString(spec.caption)));
        return picture;
    }
    case ControlKind::PushButton: {
        auto* button = new PushButton(ToQString(spec.caption), &window);
        // Not a dialog button: Enter and Escape in a box must not press it.
        button->setAutoDefault(false);
        button->setDefault(false);
        return button;
    }
    }
    return nullptr;
}

// Start from the platform's colours for this kind of control, not from the window's, so that a
// control the layout gives no colour shows the standard ones. Each kind of control paints with
// its own roles: a box with Base and Text, a button with Button and ButtonText, a label with
// Window and WindowText.
//
// A control whose background is fixed but whose text takes the system's colour keeps that colour
// only where it reads on the background: a dark desktop theme gives near-white text, which on
// the light teal of the captions would be lost, so there the text turns black.
QPalette ControlPalette(const ControlSpec& spec, const QWidget& control) {
    QPalette palette = QApplication::palette(&control);
    palette.setResolveMask(~QPalette::ResolveMask{0});
    const QPalette::ColorRole text = control.foregroundRole();
    const QPalette::ColorRole background = control.backgroundRole();
    if (spec.text) {
        palette.setColor(text, QColor::fromRgb(*spec.text));
    }
    if (spec.background) {
        palette.setColor(background, QColor::fromRgb(*spec.background));
        if (!spec.text) {
            palette.setColor(
                text, ReadableOn(palette.color(background), palette.color(text), TextContrast));
        }
    }
    return palette;
}

void ApplyWindowSettings(QWidget& window, const WindowSpec& spec, const TwipScale& scale) {
    window.setObjectName(ToQString(spec.name));
    window.setWindowTitle(ToQString(spec.caption));
    window.setWindowIcon(QIcon(ToQString(spec.icon)));
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor::fromRgb(spec.background));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    // The geometry of a top-level widget is that of its client area, so the frame lies outside.
    const QPoint screenCorner = window.screen()->geometry().topLeft();
    window.setGeometry(QRect(screenCorner + scale.Point(spec.clientLeft, spec.clientTop),
                             scale.Size(spec.clientWidth, spec.clientHeight)));
}

} // namespace

BuiltForm BuildForm(QWidget& window, const FormSpec& form) {
    const TwipScale scale(window.screen()->logicalDotsPerInch());
    ApplyWindowSettings(window, form.window, scale);

    // A handful of fonts serve all controls; each is made once.
    std::vector<std::pair<FontSpec, QFont>> fonts;
    const auto fontFor = [&](const FontSpec& spec) {
        const auto made = std::ranges::find(fonts, spec, &std::pair<FontSpec, QFont>::first);
        if (made != fonts.end()) {
            return made->second;
        }
        return fonts.emplace_back(spec, LayoutFont(spec, scale.FontPixels(spec.points))).second;
    };

    BuiltForm built;
    std::vector<std::pair<int, QWidget*>> byTabIndex;
    for (const ControlSpec& spec : form.controls) {
        QWidget* control = CreateControl(spec, window);
        control->setObjectName(ToQString(spec.name));
        control->setGeometry(scale.Rect(spec.rect));
        if (spec.font) {
            control->setFont(fontFor(*spec.font));
        }
        control->setPalette(ControlPalette(spec, *control));
        built.controls.emplace(spec.name, control);
        byTabIndex.emplace_back(spec.tabIndex, control);
    }

    std::ranges::sort(byTabIndex, {}, &std::pair<int, QWidget*>::first);
    for (const auto& [tabIndex, control] : byTabIndex) {
        if ((control->focusPolicy() & Qt::TabFocus) != 0) {
            built.focusOrder.push_back(control);
        }
    }
    // setTabOrder ignores controls that take no focus, so only those that do are chained.
    for (std::size_t i = 1; i < built.focusOrder.size(); ++i) {
        QWidget::setTabOrder(built.focusOrder[i - 1], built.focusOrder[i]);
    }
    return built;
}

} // namespace crossover::ui
