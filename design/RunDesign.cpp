#include "design/RunDesign.h"

#include "design/Command.h"
#include "design/CommandLineRefusal.h"
#include "design/DesignOptions.h"
#include "design/MessageText.h"
#include "design/UsageError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace crossover::design {
namespace {

void Complain(Console& console, const std::string& message) {
    console.err << ProgramName << ": " << base::Printable(message) << '\n';
}

// Results that never reached standard output (a full disk, a closed descriptor) are a failure,
// not a success. The state is cleared first so that a write that failed earlier is asked again
// for its reason.
void CheckDelivered(std::ostream& out) {
    out.clear();
    errno = 0;
    out.flush();
    if (!out) {
        const int error = errno;
        throw RunError(std::string("cannot write standard output") +
                       (error != 0 ? std::string(": ") + std::strerror(error) : ""));
    }
}

// Whether the command line needs the command's options: every command's when the words do not
// begin with a command's name or name a second one anywhere, so that help, refusals and the
// nearest names are what every command's options give; otherwise the first word's command's
// alone, all the parser can reach.
bool BuildsOptionsOf(const Command& command, const std::vector<Command>& commands, int argc,
                     const char* const* argv) {
    const std::span<const char* const> words(argv + std::min(argc, 1), argv + argc);
    const auto namesCommand = [&commands](std::string_view word) {
        return std::any_of(commands.begin(), commands.end(),
                           [word](const Command& each) { return each.app->get_name() == word; });
    };
    if (words.empty() || !namesCommand(words.front()) ||
        std::any_of(words.begin() + 1, words.end(), namesCommand)) {
        return true;
    }
    return command.app->get_name() == words.front();
}

} // namespace

int RunDesign(int argc, const char* const* argv, Console console,
              std::span<const AddCommand> moreCommands) {
    CLI::App program("The whole three-way crossover as a circuit: its values, its response with "
                     "or without drivers, a SPICE deck, standard parts and their tolerances, "
                     "noise and headroom, the corners an optimiser chooses, a bill of materials, "
                     "a KiCad netlist and plots",
                     ProgramName);
    program.set_version_flag("--version", std::string(ProgramName) + " " + VIRIR_VERSION);
    program.require_subcommand(1);
    std::vector<Command> commands{AddValuesCommand(program),    AddResponseCommand(program),
                                  AddSpiceCommand(program),     AddPartsCommand(program),
                                  AddToleranceCommand(program), AddOptimiseCommand(program),
                                  AddNoiseCommand(program),     AddHeadroomCommand(program),
                                  AddBomCommand(program),       AddKicadCommand(program)};
    for (const AddCommand add : moreCommands) {
        commands.push_back(add(program));
    }
    for (const Command& command : commands) {
        if (BuildsOptionsOf(command, commands, argc, argv)) {
            if (command.addOptions) {
                command.addOptions();
            }
            AddDesignFileOption(*command.app, command.stages ? command.stages() : nullptr);
        }
    }
    std::vector<std::string> words(argv + std::min(argc, 1), argv + argc);
    std::reverse(words.begin(), words.end()); // CLI11 takes the words last first
    try {
        program.parse(words);
    } catch (const CLI::ParseError& error) {
        if (error.get_exit_code() == 0) { // --help or --version
            program.exit(error, console.out, console.err);
            try {
                CheckDelivered(console.out);
            } catch (const RunError& failed) {
                Complain(console, failed.what());
                return 2;
            }
            return 0;
        }
        Complain(console,
                 DescribeRefusal(program, error, {argv + (argc > 0 ? 1 : 0), argv + argc}));
        return 2;
    } catch (const RunError& error) { // a design file that cannot be read
        Complain(console, error.what());
        return 2;
    }
    try {
        for (const Command& command : commands) {
            if (command.app->parsed()) {
                command.run(console);
            }
        }
        CheckDelivered(console.out);
    } catch (const UsageError& error) {
        Complain(console, error.what());
        return 2;
    } catch (const RunError& error) {
        Complain(console, error.what());
        return 2;
    } catch (const std::bad_alloc&) {
        Complain(console, "out of memory");
        return 2;
    } catch (const std::exception& error) { // from the system: no threads, a folder unreadable
        Complain(console, error.what());
        return 2;
    }
    return 0;
}

} // namespace crossover::design
