#pragma once

#include <string_view>

namespace crossover::calc {

// Reads the frequency in hertz that a box's text starts with. Blanks anywhere are ignored, the
// point is the only decimal separator, "&H" and "&O" introduce hexadecimal and octal integers.
// Never fails: a text that holds no number reads as 0, and a number beyond the double range reads
// as an infinity of its sign.
double ReadFrequency(std::string_view text);

} // namespace crossover::calc
