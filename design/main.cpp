// virir-design: every command but plot runs in this program, which loads no toolkit; plot, the
// one command that draws with Qt, is a program of its own (virir-design-plot, installed beside
// the programs' private files), which this one starts in its place. Builds without a separate
// plot program (Windows) link the command in instead.

#include "design/ProgramStart.h"

#if defined(VIRIR_HAS_PLOT)
#include "design/PlotCommand.h"
#elif defined(VIRIR_PLOT_PROGRAM)
#include "design/MessageText.h"
#include "design/PlotCommandName.h"
#include "design/UsageError.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string_view>
#include <unistd.h>
#endif

#include <span>

namespace {

#if defined(VIRIR_HAS_PLOT)

constexpr crossover::design::AddCommand BuiltCommands[] = {crossover::design::AddPlotCommand};

#elif defined(VIRIR_PLOT_PROGRAM)

namespace fs = std::filesystem;

// plot as --help lists it; the plot program has its options.
crossover::design::Command AddPlotEntry(CLI::App& program) {
    CLI::App* command = program.add_subcommand(std::string(crossover::design::PlotCommandName),
                                               std::string(crossover::design::PlotDescription));
    command->allow_extras();
    return {command, [](crossover::design::Console&) {
                throw crossover::design::RunError("the plot command did not start");
            }};
}

constexpr crossover::design::AddCommand BuiltCommands[] = {AddPlotEntry};

// The command that the arguments name: the first word that is no option, since the program's
// own options (--help, --version) take no value.
bool NamesPlot(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] != '-') {
            return argv[i] == crossover::design::PlotCommandName;
        }
    }
    return false;
}

// Beside this program in a build tree; where the installation puts it otherwise.
fs::path PlotProgram() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    const fs::path folder = error ? fs::path(".") : self.parent_path();
    if (const fs::path beside = folder / VIRIR_PLOT_PROGRAM_NAME; fs::exists(beside, error)) {
        return beside;
    }
    return (folder / VIRIR_PLOT_PROGRAM).lexically_normal();
}

[[noreturn]] void StartPlot(char** argv) {
    const fs::path program = PlotProgram();
    ::execv(program.c_str(), argv);
    const int error = errno;
    std::cerr << "virir-design: "
              << crossover::base::Printable("cannot start the plot command " + program.string() +
                                            ": " + std::strerror(error))
              << '\n';
    std::exit(2);
}

#else

constexpr std::span<const crossover::design::AddCommand> BuiltCommands;

#endif

} // namespace

int main(int argc, char** argv) {
#if defined(VIRIR_PLOT_PROGRAM)
    if (NamesPlot(argc, argv)) {
        StartPlot(argv);
    }
#endif
    return crossover::design::RunProgram(argc, argv, BuiltCommands);
}
