#include "designer/DesignerWindow.h"
#include "ui/DisplayFailure.h"

#include <QApplication>
#include <QMessageBox>
#include <optional>

// virir-designer [DESIGN]: the toolkit takes its own arguments (platform, display) first; what
// is left may name a design file to open.
int main(int argc, char* argv[]) {
    std::optional<QApplication> application;
    {
        const crossover::DisplayFailure noDisplay(argc, argv, "virir-designer");
        application.emplace(argc, argv);
    }
    QApplication::setOrganizationName(QStringLiteral("VIRir"));
    QApplication::setApplicationName(QStringLiteral("virir-designer"));
    QGuiApplication::setDesktopFileName(QStringLiteral(VIRIR_DESIGNER_APP_ID));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/icon.ico")));
    crossover::designer::DesignerWindow window;
    window.show();
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1) {
        if (const auto failure = window.OpenDesign(arguments.at(1))) {
            QMessageBox::warning(&window, QObject::tr("Open design"), *failure);
        }
    }
    return QApplication::exec();
}
