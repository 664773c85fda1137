#pragma once

#include <QApplication>
#include <memory>
#include <variant>

namespace crossover::ui {

// What a window program says of itself before any display is needed.
struct WindowProgram {
    const char* name;    // begins the --version line and the line of a display that fails
    const char* version; // follows the name in the --version line
    const char* help;    // the --help line, without its newline
};

// The start of a window program's main. --help or --version, alone, print their line and give
// the exit status 0 before any display is needed. Otherwise the application, which takes the
// toolkit's own arguments (platform, display) out of argc and argv and leaves every other one;
// a display that cannot be opened ends the program in one line, as DisplayFailure says. argc
// must outlive the application, as QApplication requires.
std::variant<int, std::unique_ptr<QApplication>> StartWindowProgram(int& argc, char* argv[],
                                                                    const WindowProgram& program);

} // namespace crossover::ui
