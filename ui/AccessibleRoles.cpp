#include "ui/AccessibleRoles.h"

#include "ui/CrossoverWindow.h"
#include "ui/PictureBox.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace crossover {
namespace {

// Qt asks with the class name of the object and then of each of its base classes in turn.
QAccessibleInterface* AccessibleByClass(const QString& className, QObject* object) {
    if (!object->isWidgetType()) {
        return nullptr;
    }
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String(CrossoverWindow::staticMetaObject.className())) {
        return new QAccessibleWidget(widget, QAccessible::Window);
    }
    if (className == QLatin1String(PictureBox::staticMetaObject.className())) {
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    }
    return nullptr;
}

} // namespace

void AnnounceWindowAndPictureRoles() {
    static const bool installed = (QAccessible::installFactory(&AccessibleByClass), true);
    Q_UNUSED(installed);
}

} // namespace crossover
