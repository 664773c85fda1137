// The window as it opens: its settings, every control's place and look, and that the layout
// survives resizing and renders.

#include "WindowTest.h"
#include "ui/PictureBox.h"
#include "ui/SunkenLabel.h"
#include "ui/TwipScale.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QTest>
#include <memory>
#include <optional>

using namespace crossover;
using namespace crossover::ui;

namespace {

// qRgb gives fully opaque values, so QColor(White) and the like compare equal to colours read back
// from palettes and from opaque screen shots.
constexpr QRgb White = qRgb(255, 255, 255);
constexpr QRgb Teal = qRgb(0, 128, 128);
constexpr QRgb DarkTeal = qRgb(0, 64, 64);
constexpr QRgb LightTeal = qRgb(0, 192, 192);

// Compared in controls() with what QFontInfo reports, so the family is that of the font actually
// matched, not of the one asked for. The expectations hold only where these faces are installed.
struct ExpectedFont {
    const char* family; // the face that stands in for the layout's face on this system
    int pixelSize;
    bool italic;
    bool underline; // every font of the window is bold
};

// The pixel sizes follow from points at 96 dots per inch, size * 96 / 72: 9.75 points make 13
// pixels, 12 make 16, 13.5 make 18, 14.25 make 19 and 15.75 make 21. pointsBecomeFontPixels checks
// the same pairs.
constexpr ExpectedFont Sans13{"Liberation Sans", 13, false, false};
constexpr ExpectedFont Sans16Italic{"Liberation Sans", 16, true, false};
constexpr ExpectedFont Serif18{"Liberation Serif", 18, true, true};
constexpr ExpectedFont Serif19{"Liberation Serif", 19, true, true};
constexpr ExpectedFont Serif21{"Liberation Serif", 21, true, true};

// KindOf and BorderOf translate a live widget into these values, so a table row can be compared
// with it directly.
enum class Kind { Label, TextBox, Picture, Button };
enum class Edge { None, Flat, Sunken, Bevel };

// One row of the expected window. It travels by value through the test data, and its plain
// pointers stay valid because they point at string literals.
struct ExpectedControl {
    const char* name;
    Kind kind;
    QRect rect; // pixels at 96 dots per inch
    const char* caption;
    // None for a control without a font to check, which skips the whole font block in controls().
    std::optional<ExpectedFont> font;
    std::optional<QRgb> text; // none: the platform's colour for the role
    std::optional<QRgb> background;
    Qt::Alignment alignment; // horizontal; none where the control has no text alignment
    Edge border;
};

// An empty colour: controls() then compares with the application's palette instead of a fixed
// value. Etiquette1, for example, has the platform's text colour on a fixed light teal background.
constexpr std::optional<QRgb> Platform;
using enum Kind;
using enum Edge;
const Qt::Alignment Left = Qt::AlignLeft;
const Qt::Alignment Right = Qt::AlignRight;
const Qt::Alignment Centre = Qt::AlignHCenter;

// clang-format off
const ExpectedControl Layout[] = {
    {"Etiquette46", Label,   {  8,  24,  58,  26}, "K.V.T.",                  Serif21,      White,    DarkTeal,  Left,   Flat},
    {"Label1",      Label,   {  8,  64, 153,  22}, "Audio Active Filter",     Serif19,      White,    DarkTeal,  Left,   None},
    {"Etiquette8",  Label,   {  8,  88, 187,  23}, "Butterworth 18db/octave", Serif18,      White,    DarkTeal,  Centre, Flat},
    {"Etiquette1",  Label,   {200,  16, 145,  24}, "Freq. High (Hz)=",        Sans13,       Platform, LightTeal, Right,  None},
    {"Texte1",      TextBox, {352,  16,  65,  24}, "",                        Sans13,       White,    DarkTeal,  Left,   Sunken},
    {"Etiquette30", Label,   {200,  48, 145,  24}, "Freq. Mid-Low (Hz)=",     Sans13,       Platform, LightTeal, Right,  None},
    {"Texte2",      TextBox, {352,  48,  65,  24}, "",                        Sans13,       White,    DarkTeal,  Left,   Sunken},
    {"Etiquette29", Label,   {200,  80, 145,  24}, "Freq. Mid-High (Hz)=",    Sans13,       Platform, LightTeal, Right,  None},
    {"Texte3",      TextBox, {352,  80,  65,  24}, "",                        Sans13,       White,    DarkTeal,  Left,   Sunken},
    {"Etiquette28", Label,   {200, 112, 145,  24}, "Freq. Low (Hz)=",         Sans13,       Platform, LightTeal, Right,  None},
    {"Texte4",      TextBox, {352, 112,  65,  24}, "",                        Sans13,       White,    DarkTeal,  Left,   Sunken},
    {"Etiquette18", Label,   {440,  16,  83,  20}, "Cm (uF)=",                Sans13,       Platform, LightTeal, Right,  None},
    {"Etiquette36", Label,   {528,  16,  97,  20}, "",                        Sans13,       White,    DarkTeal,  Left,   Sunken},
    {"Etiquette19", Label,   {440,  40,  83,  20}, "C5 (uF)=",                Sans13,       Platform, LightTeal, Right,  None},
    {"Etiquette37", Label,   {528,  40,  97,  20}, "",                        Sans13,       White,    DarkTeal,  Left,   Sunken},
    {"Etiquette20", Label,   {440,  64,  83,  20}, "R5 (ohms)=",              Sans13,       Platform, LightTeal, Right,  None},
    {"Etiquette38", Label,   {528,  64,  97,  20}, "",                        Sans13,       White,    DarkTeal,  Left,   Sunken},
    {"Etiquette21", Label,   {440,  88,  83,  20}, "R6 (ohms)=",              Sans13,       Platform, LightTeal, Right,  None},
    {"Etiquette39", Label,   {528,  88,  97,  20}, "",                        Sans13,       White,    DarkTeal,  Left,   Sunken},
    {"Etiquette22", Label,   {440, 112,  83,  20}, "R7 (ohms)=",              Sans13,       Platform, LightTeal, Right,  None},
    {"Etiquette40", Label,   {528, 112,  97,  20}, "",                        Sans13,       White,    DarkTeal,  Left,   Sunken},
    {"Etiquette14", Label,   {440, 152,  83,  20}, "C6 (uF)=",                Sans13,       Platform, LightTeal, Right,  None},
    {"Etiquette31", Label,   {528, 152,  97,  20}, "",                        Sans13,       White,    DarkTeal,  Left,   Sunken},
    {"Etiquette15", Label,   {440, 176,  83,  20}, "C7 (uF)=",                Sans13,       Platform, LightTeal, Right,  None},
    {"Etiquette32", Label,   {528, 176,  97,  20}, "",                        Sans13,       White,    DarkTeal,  Left,   Sunken},
    {"Etiquette16", Label,   {440, 200,  83,  20}, "C8 (uF)=",                Sans13,       Platform, LightTeal, Right,  None},
    {"Etiquette33", Label,   {528, 200,  97,  20}, "",                        Sans13,       White,    DarkTeal,  Left,   Sunken},
    {"Etiquette17", Label,   {440, 224,  83,  20}, "R8 (ohms)=",              Sans13,       Platform, LightTeal, Right,  None},
    {"Etiquette34", Label,   {528, 224,  97,  20}, "",                        Sans13,       White,    DarkTeal,  Left,   Sunken},
    {"Etiquette13", Label,   {440, 248,  83,  20}, "Rm (ohms)=",              Sans13,       Platform, LightTeal, Right,  None},
    {"Etiquette35", Label,   {528, 248,  97,  20}, "",                        Sans13,       White,    DarkTeal,  Left,   Sunken},
    {"Etiquette2",  Label,   {440, 288,  83,  20}, "C (uF)=",                 Sans13,       Platform, LightTeal, Right,  None},
    {"Etiquette5",  Label,   {528, 288,  97,  20}, "",                        Sans13,       White,    DarkTeal,  Left,   Sunken},
    {"Etiquette3",  Label,   {440, 312,  83,  20}, "C1 (uF)=",                Sans13,       Platform, LightTeal, Right,  None},
    {"Etiquette6",  Label,   {528, 312,  97,  20}, "",                        Sans13,       White,    DarkTeal,  Left,   Sunken},
    {"Etiquette4",  Label,   {440, 336,  83,  20}, "R1 (ohms)=",              Sans13,       Platform, LightTeal, Right,  None},
    {"Etiquette7",  Label,   {528, 336,  97,  20}, "",                        Sans13,       White,    DarkTeal,  Left,   Sunken},
    {"Etiquette9",  Label,   {440, 360,  83,  20}, "R2 (ohms)=",              Sans13,       Platform, LightTeal, Right,  None},
    {"Etiquette11", Label,   {528, 360,  97,  20}, "",                        Sans13,       White,    DarkTeal,  Left,   Sunken},
    {"Etiquette10", Label,   {440, 384,  83,  20}, "R3 (ohms)=",              Sans13,       Platform, LightTeal, Right,  None},
    {"Etiquette12", Label,   {528, 384,  97,  20}, "",                        Sans13,       White,    DarkTeal,  Left,   Sunken},
    {"Etiquette23", Label,   {440, 424,  83,  20}, "C2 (uF)=",                Sans13,       Platform, LightTeal, Right,  None},
    {"Etiquette41", Label,   {528, 424,  97,  20}, "",                        Sans13,       White,    DarkTeal,  Left,   Sunken},
    {"Etiquette24", Label,   {440, 448,  83,  20}, "C3 (uF)=",                Sans13,       Platform, LightTeal, Right,  None},
    {"Etiquette42", Label,   {528, 448,  97,  20}, "",                        Sans13,       White,    DarkTeal,  Left,   Sunken},
    {"Etiquette25", Label,   {440, 472,  83,  20}, "C4 (uF)=",                Sans13,       Platform, LightTeal, Right,  None},
    {"Etiquette43", Label,   {528, 472,  97,  20}, "",                        Sans13,       White,    DarkTeal,  Left,   Sunken},
    {"Etiquette26", Label,   {440, 496,  83,  20}, "R4 (ohms)=",              Sans13,       Platform, LightTeal, Right,  None},
    {"Etiquette44", Label,   {528, 496,  97,  20}, "",                        Sans13,       White,    DarkTeal,  Left,   Sunken},
    {"Etiquette27", Label,   {440, 520,  83,  20}, "R (ohms)=",               Sans13,       Platform, LightTeal, Right,  None},
    {"Etiquette45", Label,   {528, 520,  97,  20}, "",                        Sans13,       White,    DarkTeal,  Left,   Sunken},
    {"Image1",      Picture, { 16, 144, 394, 362}, "",                        std::nullopt, Platform, White,     {},     Flat},
    {"Command1",    Button,  { 16, 512, 393,  25}, "Exit",                    Sans16Italic, Platform, Platform,  {},     Bevel},
};
// clang-format on

Edge BorderOf(const QWidget& control) {
    // QLineEdit and QPushButton are not QFrames, so their borders have to be read from their own
    // properties before the frame test below, which would report None for both.
    if (const auto* box = qobject_cast<const QLineEdit*>(&control)) {
        return box->hasFrame() ? Sunken : None;
    }
    if (const auto* button = qobject_cast<const QPushButton*>(&control)) {
        return button->isFlat() ? None : Bevel;
    }
    // Being a SunkenLabel is enough: its frame settings are not consulted, so this has to come
    // before the QFrame branch.
    if (qobject_cast<const SunkenLabel*>(&control) != nullptr) {
        return Sunken;
    }
    // A widget that is not a QFrame at all ends up as None here, the same as a frame with no
    // shape.
    const auto* frame = qobject_cast<const QFrame*>(&control);
    if (frame == nullptr || frame->frameShape() == QFrame::NoFrame) {
        return None;
    }
    // Flat means exactly a plain box one pixel wide. A frame with any other shape, shadow or width
    // is reported as Sunken, so a plain box two pixels wide would fail against a Flat row.
    const bool flatLine = frame->frameShape() == QFrame::Box &&
                          frame->frameShadow() == QFrame::Plain && frame->lineWidth() == 1;
    return flatLine ? Flat : Sunken;
}

// The casts also accept subclasses and the first match wins, so a class derived from QLabel counts
// as Label. A widget of any other class gives no value, which equals no expected kind and so fails
// the comparison.
std::optional<Kind> KindOf(const QWidget& control) {
    if (qobject_cast<const QLabel*>(&control) != nullptr) {
        return Label;
    }
    if (qobject_cast<const QLineEdit*>(&control) != nullptr) {
        return TextBox;
    }
    if (qobject_cast<const PictureBox*>(&control) != nullptr) {
        return Picture;
    }
    if (qobject_cast<const QPushButton*>(&control) != nullptr) {
        return Button;
    }
    return std::nullopt;
}

// A control without text, such as the picture, gives a null string. QString treats null and empty
// as equal, so it matches the "" in the table. A button's text would include the ampersand of a
// shortcut if it had one.
QString CaptionOf(const QWidget& control) {
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        return label->text();
    }
    if (const auto* box = qobject_cast<const QLineEdit*>(&control)) {
        return box->text();
    }
    if (const auto* button = qobject_cast<const QPushButton*>(&control)) {
        return button->text();
    }
    return {};
}

// The mask drops the vertical part, so a label aligned left and top compares equal to Left alone.
// Controls that are neither label nor line edit return no flags, matching the {} in their rows.
Qt::Alignment HorizontalAlignmentOf(const QWidget& control) {
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        return label->alignment() & Qt::AlignHorizontal_Mask;
    }
    if (const auto* box = qobject_cast<const QLineEdit*>(&control)) {
        return box->alignment() & Qt::AlignHorizontal_Mask;
    }
    return {};
}

// Where a control draws its caption: inside its border, margins and indent.
QRect CaptionArea(const QWidget& control) {
    // Callers must pass a push button or a label. Past this branch the cast to QLabel is used
    // without a null check, which captionsFit_data ensures by listing only those two kinds.
    if (const auto* button = qobject_cast<const QPushButton*>(&control)) {
        // The style decides how much of a button its border and padding take, so the area is asked
        // of the button's own style, with an option filled from its current state.
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    }
    const auto* label = qobject_cast<const QLabel*>(&control);
    // A negative indent means that none was set, so the effective value has to be worked out the
    // way QLabel does it. With a frame and an 'x' 8 pixels wide it is 4.
    int indent = label->indent();
    if (indent < 0) { // QLabel's own default: half an 'x' inside a frame, none without
        indent =
            label->frameWidth() > 0 ? QFontMetrics(label->font()).horizontalAdvance('x') / 2 : 0;
    }
    const int margin = label->margin();
    // The indent comes off both sides although QLabel applies it only at the edge the text is
    // aligned to, so the result errs on the narrow side. Contents 143 pixels wide with no margin
    // and an indent of 4 leave 135.
    return label->contentsRect().adjusted(margin + indent, margin, -margin - indent, -margin);
}

// Reads the application's palette for the control's class, which a palette set on the control
// itself does not alter. A control that overrides a colour it should inherit therefore shows up as
// a difference, unless the two colours happen to be equal.
QColor PlatformColour(const QWidget& control, QPalette::ColorRole role) {
    return QApplication::palette(&control).color(role);
}

} // namespace

// Lets addColumn and QFETCH carry a whole table row. The macro has to stand at global scope, after
// the type is complete.
Q_DECLARE_METATYPE(ExpectedControl)

class LayoutTest : public WindowTest {
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other tests and skips them if it fails. The pixel values
    // in Layout and in the window tests assume 96 dots per inch, so at another density they would
    // fail for a misleading reason.
    void initTestCase() { QCOMPARE(QGuiApplication::primaryScreen()->logicalDotsPerInch(), 96.0); }

    // An inch has 1440 twips, so a pixel is 15 twips at 96 dots per inch and 9765 twips make 651
    // pixels. At 120 the same width is 813.75 and rounds to 814. The last two rows sit on either
    // side of half a pixel: 7 twips are 0.47 and give 0, 8 are 0.53 and give 1.
    void twipsBecomePixels_data() {
        QTest::addColumn<double>("dotsPerInch");
        QTest::addColumn<int>("twips");
        QTest::addColumn<int>("pixels");
        QTest::newRow("15 twips at 96 dpi") << 96.0 << 15 << 1;
        QTest::newRow("client width at 96 dpi") << 96.0 << 9765 << 651;
        QTest::newRow("client height at 96 dpi") << 96.0 << 8160 << 544;
        QTest::newRow("client width at 120 dpi") << 120.0 << 9765 << 814;
        QTest::newRow("client width at 192 dpi") << 192.0 << 9765 << 1302;
        QTest::newRow("7 twips at 96 dpi") << 96.0 << 7 << 0;
        QTest::newRow("8 twips at 96 dpi") << 96.0 << 8 << 1;
    }

    void twipsBecomePixels() {
        QFETCH(double, dotsPerInch);
        QFETCH(int, twips);
        QFETCH(int, pixels);
        QCOMPARE(TwipScale(dotsPerInch).Pixels(twips), pixels);
    }

    // A point is 1/72 inch, so 8.25 points at 96 dots per inch are 8.25 * 96 / 72 = 11 pixels. The
    // 144 row gives 19.5 and pins down that a half rounds up, to 20.
    void pointsBecomeFontPixels_data() {
        QTest::addColumn<double>("dotsPerInch");
        QTest::addColumn<double>("points");
        QTest::addColumn<int>("pixels");
        QTest::newRow("8.25 pt at 96 dpi") << 96.0 << 8.25 << 11;
        QTest::newRow("9.75 pt at 96 dpi") << 96.0 << 9.75 << 13;
        QTest::newRow("12 pt at 96 dpi") << 96.0 << 12.0 << 16;
        QTest::newRow("13.5 pt at 96 dpi") << 96.0 << 13.5 << 18;
        QTest::newRow("14.25 pt at 96 dpi") << 96.0 << 14.25 << 19;
        QTest::newRow("15.75 pt at 96 dpi") << 96.0 << 15.75 << 21;
        QTest::newRow("9.75 pt at 144 dpi") << 144.0 << 9.75 << 20;
    }

    void pointsBecomeFontPixels() {
        QFETCH(double, dotsPerInch);
        QFETCH(double, points);
        QFETCH(int, pixels);
        QCOMPARE(TwipScale(dotsPerInch).FontPixels(points), pixels);
    }

    void rectanglesKeepTheirEdges_data() {
        QTest::addColumn<double>("dotsPerInch");
        QTest::addColumn<QRect>("twips");
        QTest::addColumn<QRect>("pixels");
        // Both rectangles are x, y, width and height in twips. At 144 dots per inch a pixel is 10
        // twips, so Image1 simply loses a zero. Texte1 at 100 runs vertically from 16.7 to 41.7
        // pixels, which round to 17 and 42 and leave a height of 25.
        const QRect image1(240, 2160, 5910, 5430);
        const QRect texte1(5280, 240, 975, 360);
        QTest::newRow("Image1 at 96 dpi") << 96.0 << image1 << QRect(16, 144, 394, 362);
        QTest::newRow("Image1 at 144 dpi") << 144.0 << image1 << QRect(24, 216, 591, 543);
        // Its edges fall at 366.7 and 434.4 pixels: the edges are rounded, not the width (67.7).
        QTest::newRow("Texte1 at 100 dpi") << 100.0 << texte1 << QRect(367, 17, 67, 25);
    }

    // Rounding edges rather than sizes means that two rectangles sharing an edge in twips share it
    // in pixels too, with no gap or overlap between them at any density.
    void rectanglesKeepTheirEdges() {
        QFETCH(double, dotsPerInch);
        QFETCH(QRect, twips);
        QFETCH(QRect, pixels);
        const TwipRect rect{twips.x(), twips.y(), twips.width(), twips.height()};
        QCOMPARE(TwipScale(dotsPerInch).Rect(rect), pixels);
    }

    void windowSettings() {
        QCOMPARE(window_->objectName(), QStringLiteral("Feuille1"));
        QCOMPARE(window_->windowTitle(), QStringLiteral("VIRir v5.0"));
        // The client area, without the frame: 9765 by 8160 twips at 96 dots per inch.
        QCOMPARE(window_->size(), QSize(651, 544));
        // geometry() leaves out the window frame, so this is the position of the client area. It
        // is measured from the screen's own corner because a screen need not start at the origin
        // of the desktop.
        QCOMPARE(window_->geometry().topLeft(),
                 window_->screen()->geometry().topLeft() + QPoint(84, 25));
        QCOMPARE(window_->windowState(), Qt::WindowNoState);
        QVERIFY(window_->autoFillBackground());
        QCOMPARE(window_->palette().color(QPalette::Window), QColor(Teal));
        // An ordinary resizable frame: no size limits and no dialog or frameless type.
        QCOMPARE(window_->minimumSize(), QSize(0, 0));
        // QWIDGETSIZE_MAX is the maximum a QWidget has when none was set, so equality means that
        // the window's growth is not limited.
        QCOMPARE(window_->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        // windowType() covers only the type bits of the flags. The frameless hint is a separate
        // bit and needs the check of its own below.
        QCOMPARE(window_->windowType(), Qt::Window);
        QVERIFY(!window_->windowFlags().testFlag(Qt::FramelessWindowHint));
    }

    void everyControlIsInTheLayout() {
        // The equal count and the name check catch a control that is in the window but not in the
        // table. The opposite case, a row without a control, fails in controls(), which looks up
        // each row by name.
        const auto children = window_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        QCOMPARE(children.size(), std::ssize(Layout));
        for (const QWidget* child : children) {
            const bool listed = std::ranges::any_of(
                Layout, [&](const ExpectedControl& c) { return child->objectName() == c.name; });
            QVERIFY2(listed, qPrintable(child->objectName()));
            // Line edits are exempt because Qt can put helper widgets of its own inside them, such
            // as the clear button.
            QVERIFY(child->findChildren<QWidget*>().isEmpty() ||
                    qobject_cast<const QLineEdit*>(child) != nullptr); // no control holds another
        }
    }

    void controls_data() {
        QTest::addColumn<ExpectedControl>("expected");
        for (const ExpectedControl& control : Layout) {
            QTest::newRow(control.name) << control;
        }
    }

    void controls() {
        QFETCH(ExpectedControl, expected);
        const auto* control = FindControl<QWidget>(*window_, expected.name);
        // QVERIFY leaves the function on failure, so the dereferences that follow are reached only
        // with a control found.
        QVERIFY(control != nullptr);
        QCOMPARE(KindOf(*control), expected.kind);
        QCOMPARE(control->geometry(), expected.rect);
        QCOMPARE(CaptionOf(*control), QString::fromLatin1(expected.caption));
        // isVisible() is true only when the window itself is shown as well, so this also depends
        // on the window having been opened.
        QVERIFY(control->isVisible() && control->isEnabled());

        if (expected.font) {
            // QFontInfo describes the font the system matched to the request. A missing face
            // therefore shows up as a different family here, where control->font() would still
            // repeat the requested name.
            const QFontInfo font(control->font());
            QCOMPARE(font.family(), QString::fromLatin1(expected.font->family));
            QCOMPARE(font.pixelSize(), expected.font->pixelSize);
            QCOMPARE(font.weight(), int(QFont::Bold));
            QCOMPARE(font.italic(), expected.font->italic);
            QCOMPARE(font.underline(), expected.font->underline);
            QVERIFY(!font.strikeOut());
        }

        // Different kinds of control may paint from different palette roles, so each is asked for
        // its own pair and one comparison serves all of them.
        const QPalette::ColorRole textRole = control->foregroundRole();
        const QPalette::ColorRole backgroundRole = control->backgroundRole();
        QCOMPARE(control->palette().color(textRole),
                 expected.text ? QColor(*expected.text) : PlatformColour(*control, textRole));
        QCOMPARE(control->palette().color(backgroundRole),
                 expected.background ? QColor(*expected.background)
                                     : PlatformColour(*control, backgroundRole));
        QCOMPARE(HorizontalAlignmentOf(*control), expected.alignment);
        QCOMPARE(BorderOf(*control), expected.border);

        if (const auto* label = qobject_cast<const QLabel*>(control)) {
            // Drawn from the top edge as plain text, clipped rather than wrapped.
            QVERIFY(label->alignment().testFlag(Qt::AlignTop));
            QCOMPARE(label->textFormat(), Qt::PlainText);
            QVERIFY(!label->wordWrap());
        }
        if (const auto* button = qobject_cast<const QPushButton*>(control)) {
            // In a dialog, Enter can press a default or auto-default button from another control.
            // Here Enter in a box must leave the program running, as ExitTest checks, so the
            // button may be neither.
            QVERIFY(!button->autoDefault());
            QVERIFY(!button->isDefault());
        }
        if (const auto* box = qobject_cast<const QLineEdit*>(control)) {
            QCOMPARE(box->echoMode(), QLineEdit::Normal);
            QVERIFY(!box->isReadOnly());
            // With neither a validator nor a mask, the box itself turns no typed character away,
            // so whatever reads the text has to cope with anything.
            QVERIFY(box->validator() == nullptr && box->inputMask().isEmpty());
        }
    }

    // Qt Test calls a data function before the per-row init, so the rows are collected from a
    // window of its own instead of window_. That window is destroyed on return, which is why a row
    // stores the control's name and not a pointer.
    void captionsFit_data() {
        QTest::addColumn<QString>("name");
        const RecordingWindow window(PointLocale());
        for (const QWidget* control : window.findChildren<QWidget*>()) {
            const QString caption = CaptionOf(*control);
            const bool fixed = qobject_cast<const QLabel*>(control) != nullptr ||
                               qobject_cast<const QPushButton*>(control) != nullptr;
            // Text boxes and the empty value labels are left out, since their text changes at run
            // time. Each remaining caption doubles as the name of its row.
            if (fixed && !caption.isEmpty()) {
                QTest::newRow(qPrintable(caption)) << control->objectName();
            }
        }
    }

    void captionsFit() {
        QFETCH(QString, name);
        const auto* control = FindControl<QWidget>(*window_, name);
        QVERIFY(control != nullptr);
        const QString caption = CaptionOf(*control);
        const QFontMetrics metrics(control->font());
        const QRect ink = metrics.boundingRect(caption);
        // Slanted glyphs can reach past their advance width on either side, so the width spans
        // both the advance and the ink. The + 1 is there because QRect::right() is the last pixel
        // inside. With an advance of 100 and ink from -2 to 102 the result is max(100, 103) + 2 =
        // 105.
        const int width =
            std::max(metrics.horizontalAdvance(caption), ink.right() + 1) - std::min(0, ink.left());
        const QRect area = CaptionArea(*control);
        QVERIFY2(width <= area.width(),
                 qPrintable(QStringLiteral("%1 px in %2 px").arg(width).arg(area.width())));
        // The height is that of the font, ascent plus descent, so the result does not depend on
        // which letters the caption happens to contain.
        QVERIFY2(
            metrics.height() <= area.height(),
            qPrintable(QStringLiteral("%1 px in %2 px").arg(metrics.height()).arg(area.height())));
    }

    void resizingMovesNothing_data() {
        QTest::addColumn<QSize>("size"); // empty: maximised
        QTest::newRow("enlarged") << QSize(900, 700);
        QTest::newRow("shrunk") << QSize(320, 240);
        // A default QSize is -1 by -1 and so counts as empty, which selects the maximising branch
        // in the test.
        QTest::newRow("maximised") << QSize();
    }

    void resizingMovesNothing() {
        QFETCH(QSize, size);
        std::vector<std::pair<const QWidget*, QRect>> before;
        // Only direct children are recorded: widgets that Qt keeps inside a line edit are its own
        // business.
        for (const QWidget* child : window_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            before.emplace_back(child, child->geometry());
        }
        if (size.isEmpty()) {
            window_->showMaximized();
            // Maximising may take effect only after events have been handled, and the state can
            // change before the size does. Waiting for both, with the width past its opening 651,
            // keeps the comparison from running against the old geometry.
            QTRY_VERIFY(window_->isMaximized() && window_->width() > 651);
        } else {
            window_->resize(size);
            QTRY_COMPARE(window_->size(), size);
        }
        for (const auto& [child, rect] : before) {
            QCOMPARE(child->geometry(), rect);
        }
        // Resizing must not set off a calculation either, so nothing may have been written to the
        // value labels.
        QVERIFY(window_->writes.empty());
    }

    // Each point is chosen to miss text and borders. The grid ends at x = 528 + 97 = 625, so 640
    // is bare window; y = 140 lies between the group ending at 132 and the one starting at 152. In
    // the right-aligned captions the points sit near the bottom left corner, and in Texte1 well to
    // the right of the caret.
    void rendering_data() {
        QTest::addColumn<QPoint>("where");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("window right of the grid") << QPoint(640, 10) << QColor(Teal);
        QTest::newRow("window between the groups") << QPoint(480, 140) << QColor(Teal);
        QTest::newRow("empty value label Etiquette5") << QPoint(576, 298) << QColor(DarkTeal);
        QTest::newRow("designator label Etiquette2") << QPoint(444, 306) << QColor(LightTeal);
        QTest::newRow("frequency caption Etiquette1") << QPoint(204, 38) << QColor(LightTeal);
        QTest::newRow("empty box Texte1") << QPoint(400, 28) << QColor(DarkTeal);
        QTest::newRow("diagram box Image1") << QPoint(200, 300) << QColor(White);
    }

    void rendering() {
        QFETCH(QPoint, where);
        QFETCH(QColor, colour);
        const QImage shot = window_->grab().toImage();
        QVERIFY(!shot.isNull());
        // Holds only at a device pixel ratio of 1. At 2 the image would be 1302 by 1088 and the
        // points of the table would fall on other places.
        QCOMPARE(shot.size(), QSize(651, 544));
        QCOMPARE(shot.pixelColor(where), colour);
    }

    // A value written by the calculator is painted white on its label, not only stored.
    void valuesArePainted() {
        const QRect valueArea(528, 288, 97, 20); // Etiquette5
        // Counts exact matches only, so the blended pixels at the edges of smoothed glyphs do not
        // count. It grabs the window afresh on each call, so the same lambda serves before and
        // after the typing.
        const auto whitePixels = [&] {
            const QImage shot = window_->grab(valueArea).toImage();
            int count = 0;
            for (int y = 0; y < shot.height(); ++y) {
                for (int x = 0; x < shot.width(); ++x) {
                    count += shot.pixelColor(x, y) == QColor(White) ? 1 : 0;
                }
            }
            return count;
        };
        // Has to be taken before the typing. Zero here shows that the empty label and its border
        // contain no pure white, so any found afterwards comes from the value.
        const int before = whitePixels();
        QTest::keyClicks(FindControl<QLineEdit>(*window_, "Texte1"), "1000");
        QCOMPARE(before, 0);
        QVERIFY(whitePixels() > 0);
    }
};

// Supplies main() with a QApplication and runs the test slots. The moc file has to be included
// below because a class with Q_OBJECT is defined in this source file rather than in a header.
QTEST_MAIN(LayoutTest)
#include "LayoutTest.moc"
