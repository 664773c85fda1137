#include "ui/LayoutFont.h"

#include <QStringList>
#include <algorithm>
#include <array>

namespace crossover::ui {
namespace {

struct FaceSubstitutes {
    std::string_view face;
    QFont::StyleHint kind;
    std::array<const char*, 3> standIns; // the first installed one is taken
};

// Liberation Sans has the widths of the usual Windows sans face, so every caption of the layout
// stays inside its label; DejaVu Sans, the usual fallback on Linux, is a fifth wider and does
// not. Liberation Serif has the widths of Times New Roman.
constexpr std::array Substitutes{
    FaceSubstitutes{
        "MS Sans Serif", QFont::SansSerif, {"Microsoft Sans Serif", "Liberation Sans", "Arial"}},
    FaceSubstitutes{"Times New Roman", QFont::Serif, {"Liberation Serif", "Times", "Nimbus Roman"}},
};

} // namespace

QFont LayoutFont(const FontSpec& spec, int pixelSize) {
    QStringList families{QString::fromUtf8(spec.face.data(), std::ssize(spec.face))};
    QFont font;
    const auto substitutes = std::ranges::find(Substitutes, spec.face, &FaceSubstitutes::face);
    if (substitutes != Substitutes.end()) {
        for (const char* standIn : substitutes->standIns) {
            families.append(QString::fromLatin1(standIn));
        }
        font.setStyleHint(substitutes->kind);
    }
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    font.setWeight((spec.styles & Bold) != 0 ? QFont::Bold : QFont::Normal);
    font.setItalic((spec.styles & Italic) != 0);
    font.setUnderline((spec.styles & Underline) != 0);
    font.setStrikeOut(false);
    return font;
}

} // namespace crossover::ui
