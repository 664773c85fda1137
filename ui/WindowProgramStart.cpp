/*
 * Answers --help or --version with an exit status, or else creates the application for main to
 * run.
 */
#include "ui/WindowProgramStart.h"

#include "ui/DisplayFailure.h"

#include <cstdio>
#include <cstring>

namespace crossover::ui {

std::variant<int, std::unique_ptr<QApplication>> StartWindowProgram(int& argc, char* argv[],
                                                                    const WindowProgram& program) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::printf("%s\n", program.help);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s %s\n", program.name, program.version);
        return 0;
    }
    // A named local, so that it exists while QApplication is constructed and goes when the
    // function returns.
    const DisplayFailure noDisplay(argc, argv, program.name);
    return std::make_unique<QApplication>(argc, argv);
}

} // namespace crossover::ui
