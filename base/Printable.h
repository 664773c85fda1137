#pragma once

#include <string>
#include <string_view>

namespace crossover::base {

// text as it may appear inside a one-line message on a terminal: a newline, a tab or a carriage
// return becomes \n, \t or \r, every other control character (escape sequences that would
// recolour or move the cursor, C1 controls included) and every byte that is not part of valid
// UTF-8 becomes \xNN, so that what a user typed or a file name holds can neither break the line
// nor reach the terminal as a command. Printable text, backslashes too, stays as it is, so that
// applying it twice changes nothing more.
std::string Printable(std::string_view text);

} // namespace crossover::base
