/*
 * Describes one window as a compile-time table: each row gives a control its kind, place, caption,
 * look and tab index, and Layout joins the rows with the window's own settings. The colours and
 * fonts named first feed the table's columns. Static checks then run over the rows, so a repeated
 * name, a gap in the tab order or a missing button or diagram stops the build. At run time
 * Feuille1Layout only hands out a reference to the constant, from which BuildForm creates the
 * widgets in table order.
 */
#include "ui/Feuille1Layout.h"

#include <algorithm>
#include <array>

namespace crossover::ui {
namespace {

using enum ControlKind;
using enum TextAlignment;
using enum Border;

constexpr QRgb White = qRgb(255, 255, 255);
// Used only for the window's own background; no row of the table refers to it.
constexpr QRgb Teal = qRgb(0, 128, 128);
// Lies behind the titles, the boxes and the value labels, each time with White as the text colour.
constexpr QRgb DarkTeal = qRgb(0, 64, 64);
// Lies behind the captions, whose text colour is left to the platform, so ControlPalette tests
// that text for contrast. Its luminance is about 0.415: white text reaches only 2.3:1, below the
// 4.5 asked for, and is replaced by black at 9.3:1.
constexpr QRgb LightTeal = qRgb(0, 192, 192);
// An empty colour means that ControlPalette starts from the application's palette and sets nothing
// for that role. Where the row does fix a background, the platform's text colour is kept only if
// it is readable there.
constexpr LayoutColour Platform = std::nullopt;

// The digits in these names are the size in hundredths of a point, so 975 stands for 9.75.
// BuildForm compares the specs by value and makes one QFont for each distinct spec, so rows that
// share a constant share a font.
constexpr FontSpec Sans975{"MS Sans Serif", 9.75, Bold};
constexpr FontSpec Sans1200I{"MS Sans Serif", 12, Bold | Italic};
// The three serif fonts differ only in size, and each serves one title label.
constexpr FontSpec Serif1350{"Times New Roman", 13.5, Bold | Italic | Underline};
constexpr FontSpec Serif1425{"Times New Roman", 14.25, Bold | Italic | Underline};
constexpr FontSpec Serif1575{"Times New Roman", 15.75, Bold | Italic | Underline};
// BuildForm calls setFont only when a row has a font, so the picture, the one row with this value,
// keeps the font it was created with.
constexpr std::optional<FontSpec> NoFont = std::nullopt;

// Positions in twips: left, top, width, height. Every frequency row and grid line shares its
// top with its neighbour; boxes and value labels start empty.
// clang-format off
constexpr std::array<ControlSpec, 53> Controls{{
    // name         kind        left   top width height caption                   font       text      back       align   border   tab
    // Title labels
    {"Etiquette46", Label,      { 120,  360,  870,  390}, "K.V.T.",                  Serif1575, White,    DarkTeal,  Left,   Flat,      1},
    {"Label1",      Label,      { 120,  960, 2295,  330}, "Audio Active Filter",     Serif1425, White,    DarkTeal,  Left,   NoBorder,  2},
    {"Etiquette8",  Label,      { 120, 1320, 2805,  345}, "Butterworth 18db/octave", Serif1350, White,    DarkTeal,  Centre, Flat,      3},
    // Frequency rows, top to bottom: High, Mid-Low, Mid-High, Low
    {"Etiquette1",  Label,      {3000,  240, 2175,  360}, "Freq. High (Hz)=",        Sans975,   Platform, LightTeal, Right,  NoBorder,  4},
    {"Texte1",      TextBox,    {5280,  240,  975,  360}, "",                        Sans975,   White,    DarkTeal,  Left,   Sunken,    0},
    {"Etiquette30", Label,      {3000,  720, 2175,  360}, "Freq. Mid-Low (Hz)=",     Sans975,   Platform, LightTeal, Right,  NoBorder,  5},
    {"Texte2",      TextBox,    {5280,  720,  975,  360}, "",                        Sans975,   White,    DarkTeal,  Left,   Sunken,   34},
    {"Etiquette29", Label,      {3000, 1200, 2175,  360}, "Freq. Mid-High (Hz)=",    Sans975,   Platform, LightTeal, Right,  NoBorder,  6},
    {"Texte3",      TextBox,    {5280, 1200,  975,  360}, "",                        Sans975,   White,    DarkTeal,  Left,   Sunken,   33},
    {"Etiquette28", Label,      {3000, 1680, 2175,  360}, "Freq. Low (Hz)=",         Sans975,   Platform, LightTeal, Right,  NoBorder,  7},
    {"Texte4",      TextBox,    {5280, 1680,  975,  360}, "",                        Sans975,   White,    DarkTeal,  Left,   Sunken,   32},
    // Component grid: designator and value label per line, groups Mid-High, Mid-Low, High, Low
    {"Etiquette18", Label,      {6600,  240, 1245,  300}, "Cm (uF)=",                Sans975,   Platform, LightTeal, Right,  NoBorder,  8},
    {"Etiquette36", Label,      {7920,  240, 1455,  300}, "",                        Sans975,   White,    DarkTeal,  Left,   Sunken,    9},
    {"Etiquette19", Label,      {6600,  600, 1245,  300}, "C5 (uF)=",                Sans975,   Platform, LightTeal, Right,  NoBorder, 10},
    {"Etiquette37", Label,      {7920,  600, 1455,  300}, "",                        Sans975,   White,    DarkTeal,  Left,   Sunken,   11},
    {"Etiquette20", Label,      {6600,  960, 1245,  300}, "R5 (ohms)=",              Sans975,   Platform, LightTeal, Right,  NoBorder, 12},
    {"Etiquette38", Label,      {7920,  960, 1455,  300}, "",                        Sans975,   White,    DarkTeal,  Left,   Sunken,   14},
    {"Etiquette21", Label,      {6600, 1320, 1245,  300}, "R6 (ohms)=",              Sans975,   Platform, LightTeal, Right,  NoBorder, 15},
    {"Etiquette39", Label,      {7920, 1320, 1455,  300}, "",                        Sans975,   White,    DarkTeal,  Left,   Sunken,   16},
    {"Etiquette22", Label,      {6600, 1680, 1245,  300}, "R7 (ohms)=",              Sans975,   Platform, LightTeal, Right,  NoBorder, 17},
    {"Etiquette40", Label,      {7920, 1680, 1455,  300}, "",                        Sans975,   White,    DarkTeal,  Left,   Sunken,   18},
    {"Etiquette14", Label,      {6600, 2280, 1245,  300}, "C6 (uF)=",                Sans975,   Platform, LightTeal, Right,  NoBorder, 19},
    {"Etiquette31", Label,      {7920, 2280, 1455,  300}, "",                        Sans975,   White,    DarkTeal,  Left,   Sunken,   20},
    {"Etiquette15", Label,      {6600, 2640, 1245,  300}, "C7 (uF)=",                Sans975,   Platform, LightTeal, Right,  NoBorder, 21},
    {"Etiquette32", Label,      {7920, 2640, 1455,  300}, "",                        Sans975,   White,    DarkTeal,  Left,   Sunken,   22},
    {"Etiquette16", Label,      {6600, 3000, 1245,  300}, "C8 (uF)=",                Sans975,   Platform, LightTeal, Right,  NoBorder, 23},
    {"Etiquette33", Label,      {7920, 3000, 1455,  300}, "",                        Sans975,   White,    DarkTeal,  Left,   Sunken,   24},
    {"Etiquette17", Label,      {6600, 3360, 1245,  300}, "R8 (ohms)=",              Sans975,   Platform, LightTeal, Right,  NoBorder, 25},
    {"Etiquette34", Label,      {7920, 3360, 1455,  300}, "",                        Sans975,   White,    DarkTeal,  Left,   Sunken,   26},
    {"Etiquette13", Label,      {6600, 3720, 1245,  300}, "Rm (ohms)=",              Sans975,   Platform, LightTeal, Right,  NoBorder, 27},
    {"Etiquette35", Label,      {7920, 3720, 1455,  300}, "",                        Sans975,   White,    DarkTeal,  Left,   Sunken,   28},
    {"Etiquette2",  Label,      {6600, 4320, 1245,  300}, "C (uF)=",                 Sans975,   Platform, LightTeal, Right,  NoBorder, 29},
    {"Etiquette5",  Label,      {7920, 4320, 1455,  300}, "",                        Sans975,   White,    DarkTeal,  Left,   Sunken,   30},
    {"Etiquette3",  Label,      {6600, 4680, 1245,  300}, "C1 (uF)=",                Sans975,   Platform, LightTeal, Right,  NoBorder, 31},
    {"Etiquette6",  Label,      {7920, 4680, 1455,  300}, "",                        Sans975,   White,    DarkTeal,  Left,   Sunken,   35},
    {"Etiquette4",  Label,      {6600, 5040, 1245,  300}, "R1 (ohms)=",              Sans975,   Platform, LightTeal, Right,  NoBorder, 36},
    {"Etiquette7",  Label,      {7920, 5040, 1455,  300}, "",                        Sans975,   White,    DarkTeal,  Left,   Sunken,   37},
    {"Etiquette9",  Label,      {6600, 5400, 1245,  300}, "R2 (ohms)=",              Sans975,   Platform, LightTeal, Right,  NoBorder, 38},
    {"Etiquette11", Label,      {7920, 5400, 1455,  300}, "",                        Sans975,   White,    DarkTeal,  Left,   Sunken,   39},
    {"Etiquette10", Label,      {6600, 5760, 1245,  300}, "R3 (ohms)=",              Sans975,   Platform, LightTeal, Right,  NoBorder, 40},
    {"Etiquette12", Label,      {7920, 5760, 1455,  300}, "",                        Sans975,   White,    DarkTeal,  Left,   Sunken,   41},
    {"Etiquette23", Label,      {6600, 6360, 1245,  300}, "C2 (uF)=",                Sans975,   Platform, LightTeal, Right,  NoBorder, 42},
    {"Etiquette41", Label,      {7920, 6360, 1455,  300}, "",                        Sans975,   White,    DarkTeal,  Left,   Sunken,   43},
    {"Etiquette24", Label,      {6600, 6720, 1245,  300}, "C3 (uF)=",                Sans975,   Platform, LightTeal, Right,  NoBorder, 44},
    {"Etiquette42", Label,      {7920, 6720, 1455,  300}, "",                        Sans975,   White,    DarkTeal,  Left,   Sunken,   45},
    {"Etiquette25", Label,      {6600, 7080, 1245,  300}, "C4 (uF)=",                Sans975,   Platform, LightTeal, Right,  NoBorder, 46},
    {"Etiquette43", Label,      {7920, 7080, 1455,  300}, "",                        Sans975,   White,    DarkTeal,  Left,   Sunken,   47},
    {"Etiquette26", Label,      {6600, 7440, 1245,  300}, "R4 (ohms)=",              Sans975,   Platform, LightTeal, Right,  NoBorder, 48},
    {"Etiquette44", Label,      {7920, 7440, 1455,  300}, "",                        Sans975,   White,    DarkTeal,  Left,   Sunken,   49},
    {"Etiquette27", Label,      {6600, 7800, 1245,  300}, "R (ohms)=",               Sans975,   Platform, LightTeal, Right,  NoBorder, 50},
    {"Etiquette45", Label,      {7920, 7800, 1455,  300}, "",                        Sans975,   White,    DarkTeal,  Left,   Sunken,   51},
    // The diagram, and the button that ends the program
    {"Image1",      PictureBox, { 240, 2160, 5910, 5430}, ":/diagram.bmp",           NoFont,    Platform, White,     Left,   Flat,     13},
    {"Command1",    PushButton, { 240, 7680, 5895,  375}, "Exit",                    Sans1200I, Platform, Platform,  Centre, Bevel,    52},
}};
// clang-format on

constexpr FormSpec Layout{
    {"Feuille1", "VIRir v5.0", ":/icon.ico", 9765, 8160, 1260, 375, Teal},
    Controls,
};

// Tab indices number the controls 0 to 52, each once, so that the focus order is total.
constexpr bool TabIndicesArePermutation() {
    // One flag for each possible index; the size follows the table, so adding a row widens the
    // permitted range by one.
    std::array<bool, Controls.size()> seen{};
    for (const ControlSpec& control : Controls) {
        // The range tests must stand before the lookup, because they keep the cast and the array
        // access within bounds. An index of -1 fails the first test, 53 fails the second, and a
        // second row with 13 fails the third.
        if (control.tabIndex < 0 || control.tabIndex >= static_cast<int>(Controls.size()) ||
            seen[static_cast<std::size_t>(control.tabIndex)]) {
            return false;
        }
        // Set only after the test above, or each row would collide with itself.
        seen[static_cast<std::size_t>(control.tabIndex)] = true;
    }
    // No search for gaps is needed: 53 different values between 0 and 52 must use up every one of
    // them.
    return true;
}
// Labels are numbered too, although BuildForm chains only the controls that accept Tab. Among the
// boxes and the button the order is Texte1 (0), Texte4 (32), Texte3 (33), Texte2 (34) and Command1
// (52), so after the top box it runs from the bottom up. A new row takes 53, or the rows after it
// must be renumbered.
static_assert(TabIndicesArePermutation());

// BuildForm files the widgets under these names and CrossoverWindow finds them by name, so two
// rows with one name could not be told apart.
constexpr bool NamesAreUnique() {
    for (std::size_t i = 0; i < Controls.size(); ++i) {
        // Starting at i + 1 keeps a row from being compared with itself and visits each pair once:
        // 1378 comparisons for 53 rows, all at compile time.
        for (std::size_t j = i + 1; j < Controls.size(); ++j) {
            if (Controls[i].name == Controls[j].name) {
                return false;
            }
        }
    }
    return true;
}
static_assert(NamesAreUnique());

// Name and kind must match in the same row. ControlNamed makes a similar test at run time on the
// finished widgets and throws when it fails.
constexpr bool HasControl(std::string_view name, ControlKind kind) {
    return std::ranges::any_of(Controls, [&](const ControlSpec& control) {
        return control.name == name && control.kind == kind;
    });
}
// Renaming either row without changing its constant in the header stops the build here, before
// ControlNamed could throw. PushButton and PictureBox are enumerators of ControlKind in this
// place, not the widget classes.
static_assert(HasControl(ExitButtonName, PushButton) && HasControl(DiagramBoxName, PictureBox));

} // namespace

// The reference stays valid for the whole run, and nothing is built on the call, since Layout is a
// compile-time constant.
const FormSpec& Feuille1Layout() {
    return Layout;
}

} // namespace crossover::ui
