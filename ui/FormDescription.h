#pragma once

#include "ui/TwipScale.h"

#include <QRgb>
#include <optional>
#include <span>
#include <string_view>

namespace crossover::ui {

enum class ControlKind { Label, TextBox, PictureBox, PushButton };

enum class TextAlignment { Left, Right, Centre };

// Flat is a one-pixel line inside the edge; Bevel is the platform's own border of a push button.
enum class Border { NoBorder, Flat, Sunken, Bevel };

enum FontStyle : unsigned { Bold = 1, Italic = 2, Underline = 4 };

struct FontSpec {
    std::string_view face; // as the layout names it; see FontFor for the faces that stand in
    double points;
    unsigned styles; // FontStyle bits

    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// A colour of the layout; none means the platform's own colour for that part of the control
// (the system's window-text colour for a label's text, the standard colours of a button).
using LayoutColour = std::optional<QRgb>;

struct ControlSpec {
    std::string_view name; // also the widget's objectName
    ControlKind kind;
    TwipRect rect;
    std::string_view caption; // of a picture box: the resource path of its picture
    std::optional<FontSpec> font;
    LayoutColour text;
    LayoutColour background;
    TextAlignment alignment;
    Border border;
    int tabIndex;
};

struct WindowSpec {
    std::string_view name;
    std::string_view caption;
    std::string_view icon; // resource path of an icon file; each of its images serves one size
    int clientWidth;       // twips
    int clientHeight;
    int clientLeft; // twips from the screen's left edge
    int clientTop;
    QRgb background;
};

struct FormSpec {
    WindowSpec window;
    std::span<const ControlSpec> controls;
};

} // namespace crossover::ui
