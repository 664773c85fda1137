#include "design/RunDesign.h"

#ifdef VIRIR_HAS_PLOT
#include "design/plot/PlotCommand.h"
#endif

#include <iostream>
#include <span>

namespace {

// The commands that only some builds have.
#ifdef VIRIR_HAS_PLOT
constexpr crossover::design::AddCommand BuiltCommands[] = {crossover::design::AddPlotCommand};
#else
constexpr std::span<const crossover::design::AddCommand> BuiltCommands;
#endif

} // namespace

int main(int argc, char** argv) {
    return crossover::design::RunDesign(argc, argv, {std::cout, std::cerr}, BuiltCommands);
}
