/*
 * Gives a label's text to screen readers through an accessible interface of its own. The first
 * label built installs a factory with Qt, which calls it when an interface for a widget is wanted.
 * The interface holds no copy and reads the label each time it is asked, so SetMessage changes the
 * text first and sends its events afterwards.
 */
#include "designer/ReadableLabel.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace crossover::designer {
namespace {

// Static text with Qt's text interface over the label's plain text.
class ReadableLabelAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ReadableLabelAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::StaticText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            // The cast matters with two base classes: the void pointer must point at the
            // QAccessibleTextInterface part, not at the start of the object.
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        // The message is both value and description; the name is left to the base class, which
        // takes it from accessibleName.
        if (kind == QAccessible::Value || kind == QAccessible::Description) {
            return Label()->text();
        }
        return QAccessibleWidget::text(kind);
    }

    // QAccessibleTextInterface: the text, read-only, with no selection and the caret at its
    // start.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override {
        // end is exclusive and mid wants a length: text(2, 5) gives the three characters from
        // index 2.
        return Label()->text().mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(Label()->text().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

private:
    const QLabel* Label() const { return static_cast<const QLabel*>(widget()); }
};

QAccessibleInterface* MakeAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String(ReadableLabel::staticMetaObject.className()) &&
        object->isWidgetType()) {
        return new ReadableLabelAccessible(static_cast<QWidget*>(object));
    }
    // Null leaves any other class to Qt's remaining factories.
    return nullptr;
}

} // namespace

ReadableLabel::ReadableLabel(const QString& accessibleName, QWidget* parent)
    : QLabel(parent) {
    // A static's initialiser runs once, so however many labels are made the factory is installed a
    // single time.
    static const bool installed = [] {
        QAccessible::installFactory(MakeAccessible);
        return true;
    }();
    (void)installed;
    setAccessibleName(accessibleName);
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
}

void ReadableLabel::SetMessage(const QString& message) {
    // An unchanged text sends no events, so a reader does not repeat it.
    if (message == text()) {
        return;
    }
    // Taken before setText, because the update event carries the old text as well as the new.
    const QString before = text();
    setText(message);
    if (hideEmpty_) {
        setVisible(!message.isEmpty());
    }
    QAccessibleTextUpdateEvent update(this, 0, before, message);
    QAccessible::updateAccessibility(&update);
    // Sent as well because the interface also gives the text as its description.
    QAccessibleEvent description(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&description);
}

} // namespace crossover::designer
