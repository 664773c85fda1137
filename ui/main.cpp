#include "ui/CrossoverWindow.h"
#include "ui/WindowProgramStart.h"

int main(int argc, char* argv[]) {
    auto application = crossover::ui::StartWindowProgram(
        argc, argv,
        {"virir", VIRIR_VERSION,
         "virir: the component calculator of a three-way 18 dB/octave crossover, in a window; no "
         "options but --help and --version (virir-design works on the command line)"});
    if (const int* status = std::get_if<int>(&application)) {
        return *status;
    }
    // Lets the desktop match the window to the program's menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(VIRIR_APP_ID));
    crossover::ui::CrossoverWindow window;
    window.Open();
    return QApplication::exec();
}
