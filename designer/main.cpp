#include "designer/DesignerWindow.h"
#include "ui/DisplayFailure.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

// --help and --version, alone, print their line and end the program before any display is
// needed, as the calculator's window does.
std::optional<int> AnswerAndExit(int argc, char* argv[]) {
    if (argc != 2) {
        return std::nullopt;
    }
    if (std::strcmp(argv[1], "--help") == 0) {
        std::fputs("virir-designer [DESIGN]: the whole crossover on one screen, live, with its "
                   "drivers, parts and tolerances; DESIGN is a design file to open\n",
                   stdout);
        return 0;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::fputs("virir-designer " VIRIR_VERSION "\n", stdout);
        return 0;
    }
    return std::nullopt;
}

} // namespace

// virir-designer [DESIGN]: the toolkit takes its own arguments (platform, display) first; what
// is left may name a design file to open.
int main(int argc, char* argv[]) {
    if (const std::optional<int> status = AnswerAndExit(argc, argv)) {
        return *status;
    }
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
