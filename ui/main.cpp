#include "ui/CrossoverWindow.h"
#include "ui/DisplayFailure.h"

#include <QApplication>
#include <optional>

// The program reads no arguments of its own; QApplication takes the toolkit's (platform, display).
int main(int argc, char* argv[]) {
    std::optional<QApplication> application;
    {
        const crossover::DisplayFailure noDisplay(argc, argv);
        application.emplace(argc, argv);
    }
    // Lets the desktop match the window to the program's menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(VIRIR_APP_ID));
    crossover::CrossoverWindow window;
    window.Open();
    return QApplication::exec();
}
