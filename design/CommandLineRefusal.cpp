#include "design/CommandLineRefusal.h"

#include "circuit/EditDistance.h"
#include "design/MessageText.h"

#include <algorithm>
#include <numeric>
#include <string_view>

namespace crossover::design {
namespace {

std::vector<std::string> CommandNames(const CLI::App& program) {
    std::vector<std::string> names;
    for (const CLI::App* command : program.get_subcommands({})) {
        names.push_back(command->get_name());
    }
    return names;
}

std::string ListOf(const std::vector<std::string>& names) {
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        list += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    }
    return list;
}

// Every long name of the command's options, with its dashes.
std::vector<std::string> OptionNames(const CLI::App& command) {
    std::vector<std::string> names;
    for (const CLI::Option* option : command.get_options()) {
        for (const std::string& name : option->get_lnames()) {
            names.push_back("--" + name);
        }
    }
    return names;
}

const CLI::App* ParsedCommand(const CLI::App& program) {
    for (const CLI::App* command : program.get_subcommands({})) {
        if (command->parsed()) {
            return command;
        }
    }
    return nullptr;
}

// No command, or a word that names none.
std::string NoCommand(const CLI::App& program, std::span<const char* const> words) {
    const std::vector<std::string> commands = CommandNames(program);
    const auto first = std::find_if(words.begin(), words.end(), [](const char* word) {
        return !std::string_view(word).starts_with('-');
    });
    if (words.empty() || first != words.begin() || first == words.end()) {
        return "give a command first: " + ListOf(commands);
    }
    const std::string typed = *first;
    const std::string nearest = NearestName(typed, commands);
    return "no command \"" + Field(typed) + "\"" +
           (nearest.empty() ? "; the commands are " + ListOf(commands)
                            : " (did you mean " + nearest + "?)");
}

// A word left over: an option the command does not have, a second command, or a value with no
// option before it.
std::string LeftOver(const CLI::App& program, const CLI::App& command, const std::string& word) {
    const std::string name = command.get_name();
    if (word.starts_with('-')) {
        const std::string option = word.substr(0, word.find('='));
        const std::string nearest = NearestName(option, OptionNames(command));
        return Field(option) + ": " + name + " has no such option" +
               (nearest.empty() || nearest == option ? "" : " (did you mean " + nearest + "?)");
    }
    const std::vector<std::string> commands = CommandNames(program);
    if (std::find(commands.begin(), commands.end(), word) != commands.end()) {
        return "one command at a time: \"" + word + "\" follows " + name;
    }
    return "\"" + Field(word) + "\": a value with no option before it (" + name +
           " takes its values after their options' names)";
}

constexpr bool IsNameLetter(char c) {
    return c == '-' || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           (c >= '0' && c <= '9');
}

// The command's option whose name the parser's message holds as a word of its own, if any.
const CLI::Option* NamedOption(const CLI::App& command, const std::string& message) {
    for (const CLI::Option* option : command.get_options()) {
        const std::string name = option->get_name();
        if (name.empty()) {
            continue; // a hidden option, named nowhere
        }
        for (auto at = message.find(name); at != std::string::npos;
             at = message.find(name, at + 1)) {
            const std::size_t end = at + name.size();
            if ((at == 0 || !IsNameLetter(message[at - 1])) &&
                (end == message.size() || !IsNameLetter(message[end]))) {
                return option;
            }
        }
    }
    return nullptr;
}

// How often the words give the option, by any of its names, as "--name value" or "--name=value".
std::size_t TimesGiven(const CLI::Option& option, std::span<const char* const> words) {
    std::size_t times = 0;
    for (const std::string_view word : words) {
        const std::string name(word.substr(0, word.find('=')));
        if (name.starts_with('-') && option.check_name(name)) {
            ++times;
        }
    }
    return times;
}

} // namespace

std::string NearestName(const std::string& typed, const std::vector<std::string>& names) {
    // The dashes of an option are no letters of its name.
    const auto bare = [](std::string_view name) {
        return name.substr(std::min(name.find_first_not_of('-'), name.size()));
    };
    std::string nearest;
    std::size_t best = bare(typed).size() / 2 + 1;
    for (const std::string& name : names) {
        const std::size_t distance = circuit::EditDistance(bare(typed), bare(name));
        if (distance < best) {
            best = distance;
            nearest = name;
        }
    }
    if (nearest.empty()) {
        // A name cut short after its first words (--points for --points-per-decade) is no slip
        // of the keys but as plain a meaning, when only one name begins with those words.
        const std::string firstWords = std::string(bare(typed)) + '-';
        for (const std::string& name : names) {
            if (firstWords != "-" && bare(name).starts_with(firstWords)) {
                if (!nearest.empty()) {
                    return "";
                }
                nearest = name;
            }
        }
    }
    return nearest;
}

std::string DescribeRefusal(const CLI::App& program, const CLI::ParseError& error,
                            std::span<const char* const> words) {
    const CLI::App* command = ParsedCommand(program);
    if (command == nullptr) {
        return NoCommand(program, words);
    }
    const std::string name = command->get_name();
    if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
        const std::vector<std::string> beforeCommand = program.remaining(false);
        if (!beforeCommand.empty() && beforeCommand.front().starts_with('-')) {
            const std::string option =
                beforeCommand.front().substr(0, beforeCommand.front().find('='));
            return Field(option) + ": options follow the command, as in virir-design " + name +
                   " " + Field(option);
        }
        const std::vector<std::string> left = program.remaining(true);
        if (!left.empty()) {
            return LeftOver(program, *command, left.front());
        }
    }
    if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
        for (const CLI::Option* option : command->get_options()) {
            if (option->get_required() && option->count() == 0) {
                return option->get_name() + " is required";
            }
        }
    }
    // The checks of this program's own validators, already in its words after the option's name.
    if (dynamic_cast<const CLI::ValidationError*>(&error) != nullptr) {
        return error.what();
    }
    if (const CLI::Option* option = NamedOption(*command, error.what())) {
        const std::string optionName = option->get_name();
        if (TimesGiven(*option, words) > 1) {
            return optionName + " is given more than once: give it once";
        }
        if (option->get_type_name().empty()) {
            return optionName + " is a flag: give it alone";
        }
        return optionName + " needs a value";
    }
    return "the command line does not read as " + name + "'s (see virir-design " + name +
           " --help)";
}

} // namespace crossover::design
