#include "design/RunDesign.h"

#include "design/Command.h"
#include "design/DesignOptions.h"
#include "design/UsageError.h"

#include <algorithm>
#include <string>
#include <vector>

namespace crossover::design {
namespace {

constexpr const char* ProgramName = "virir-design";

void Complain(Console& console, const std::string& message) {
    console.err << ProgramName << ": " << message << '\n';
}

} // namespace

int RunDesign(int argc, const char* const* argv, Console console,
              std::span<const AddCommand> moreCommands) {
    CLI::App program("The whole three-way crossover as a circuit: its values, its response, a "
                     "SPICE deck, standard parts and their tolerances",
                     ProgramName);
    program.set_version_flag("--version", std::string(ProgramName) + " " + VIRIR_VERSION);
    program.require_subcommand(1);
    std::vector<Command> commands{AddValuesCommand(program), AddResponseCommand(program),
                                  AddSpiceCommand(program), AddPartsCommand(program),
                                  AddToleranceCommand(program)};
    for (const AddCommand add : moreCommands) {
        commands.push_back(add(program));
    }
    for (const Command& command : commands) {
        AddDesignFileOption(*command.app);
    }
    // The design file's options join the command line's before the parse, so that each is
    // checked as if typed and the command line's own win.
    std::vector<std::string> words(argv + std::min(argc, 1), argv + argc);
    try {
        words = WithDesignFile(program, std::move(words));
    } catch (const RunError& error) {
        Complain(console, error.what());
        return 2;
    }
    std::reverse(words.begin(), words.end()); // CLI11 takes the words last first
    try {
        program.parse(words);
    } catch (const CLI::ParseError& error) {
        if (error.get_exit_code() == 0) { // --help or --version
            return program.exit(error, console.out, console.err);
        }
        Complain(console, error.what());
        return 2;
    }
    try {
        for (const Command& command : commands) {
            if (command.app->parsed()) {
                command.run(console);
            }
        }
    } catch (const UsageError& error) {
        Complain(console, error.what());
        return 2;
    } catch (const RunError& error) {
        Complain(console, error.what());
        return 2;
    }
    return 0;
}

} // namespace crossover::design
