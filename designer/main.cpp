/*
 * Starts the application, shows the window and only then opens the design named by the first
 * argument, so that a failure appears as a warning over a window that can still be used.
 */
#include "designer/DesignerWindow.h"
#include "ui/WindowProgramStart.h"

#include <QMessageBox>

// virir-designer [DESIGN]: the toolkit takes its own arguments (platform, display) first; what
// is left may name a design file to open.
int main(int argc, char* argv[]) {
    auto application = crossover::ui::StartWindowProgram(
        argc, argv,
        {"virir-designer", VIRIR_VERSION,
         "virir-designer [DESIGN]: the whole crossover on one screen, live, with its drivers, "
         "parts and tolerances; DESIGN is a design file to open"});
    // An int in place of the application is an exit status: the program ends here, before any
    // window is made.
    if (const int* status = std::get_if<int>(&application)) {
        return *status;
    }
    QApplication::setOrganizationName(QStringLiteral("VIRir"));
    QApplication::setApplicationName(QStringLiteral("virir-designer"));
    QGuiApplication::setDesktopFileName(QStringLiteral(VIRIR_DESIGNER_APP_ID));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/icon.ico")));
    // Declared after application and so destroyed before it, as Qt needs of its widgets.
    crossover::designer::DesignerWindow window;
    window.show();
    const QStringList arguments = QApplication::arguments();
    // The first entry is the program's own name.
    if (arguments.size() > 1) {
        if (const auto failure = window.OpenDesign(arguments.at(1))) {
            QMessageBox::warning(&window, QObject::tr("Open design"), *failure);
        }
    }
    return QApplication::exec();
}
