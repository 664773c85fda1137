#pragma once

#include <string_view>

namespace crossover::design {

// The plot command as virir-design lists it, known also to the program that starts the plot
// program in its place, which loads no toolkit.
inline constexpr std::string_view PlotCommandName = "plot";
inline constexpr std::string_view PlotDescription =
    "a picture of the level and phase of each output and the sum, their -3 dB points marked: PNG "
    "or SVG, no display needed";

} // namespace crossover::design
