#pragma once

#include "design/Command.h"

namespace crossover::design {

// plot: a picture of the whole circuit's response, PNG or SVG. Only builds with the toolkit
// have it; they pass it to RunDesign.
Command AddPlotCommand(CLI::App& program);

} // namespace crossover::design
