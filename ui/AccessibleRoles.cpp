#include "ui/AccessibleRoles.h"

#include "ui/PictureBox.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMetaObject>

namespace crossover::ui {
namespace {

// The window's class, given by the first call; a factory of Qt's takes no state of its own.
const QMetaObject* WindowClass = nullptr;

// Qt asks with the class name of the object and then of each of its base classes in turn.
QAccessibleInterface* AccessibleByClass(const QString& className, QObject* object) {
    if (!object->isWidgetType()) {
        return nullptr;
    }
    auto* widget = static_cast<QWidget*>(object);
    if (WindowClass != nullptr && className == QLatin1String(WindowClass->className())) {
        return new QAccessibleWidget(widget, QAccessible::Window);
    }
    if (className == QLatin1String(PictureBox::staticMetaObject.className())) {
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    }
    return nullptr;
}

} // namespace

void AnnounceWindowAndPictureRoles(const QMetaObject& windowClass) {
    static const bool installed =
        (WindowClass = &windowClass, QAccessible::installFactory(&AccessibleByClass), true);
    Q_UNUSED(installed);
}

} // namespace crossover::ui
