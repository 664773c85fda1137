#pragma once

#include <CLI/CLI.hpp>
#include <span>
#include <string>

namespace crossover::design {

// The one line for a command line that the parser refused, in this program's words: it names
// the option or the word at fault and, for a mistyped name, the nearest one there is. words are
// the arguments after the program's name, as given.
std::string DescribeRefusal(const CLI::App& program, const CLI::ParseError& error,
                            std::span<const char* const> words);

// The name among names nearest to typed, counting the letters to add, drop or change (an
// option's dashes apart); empty when none is within half the typed name's length, too far for a
// slip of the keys. Failing that, the one name that typed gives the first words of.
std::string NearestName(const std::string& typed, const std::vector<std::string>& names);

} // namespace crossover::design
