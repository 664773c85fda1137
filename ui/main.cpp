#include "ui/CrossoverWindow.h"
#include "ui/DisplayFailure.h"

#include <QApplication>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

// --help and --version, alone, print their line and end the program before any display is
// needed; QApplication takes the toolkit's arguments (platform, display) and every other
// argument is left alone.
std::optional<int> AnswerAndExit(int argc, char* argv[]) {
    if (argc != 2) {
        return std::nullopt;
    }
    if (std::strcmp(argv[1], "--help") == 0) {
        std::fputs("virir: the component calculator of a three-way 18 dB/octave crossover, in a "
                   "window; no options but --help and --version (virir-design works on the "
                   "command line)\n",
                   stdout);
        return 0;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::fputs("virir " VIRIR_VERSION "\n", stdout);
        return 0;
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char* argv[]) {
    if (const std::optional<int> status = AnswerAndExit(argc, argv)) {
        return *status;
    }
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
