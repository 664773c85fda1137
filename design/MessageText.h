#pragma once

#include "base/Printable.h"

#include <string>
#include <string_view>

namespace crossover::design {

// A field that a message quotes (an option's value, a word typed): printable as base::Printable
// makes it, and cut to its first circuit::MostQuotedBytes bytes with an ellipsis, so that the
// refusal of a field of megabytes is still a short line.
std::string Field(std::string_view text);

} // namespace crossover::design
