// virir-design-plot: the plot command of virir-design as a program of its own, so that only it
// loads the toolkit. virir-design starts it with its own arguments, "plot" among them; every
// message and --help reads as virir-design's.

#include "design/PlotCommand.h"
#include "design/ProgramStart.h"

int main(int argc, char** argv) {
    constexpr crossover::design::AddCommand plot[] = {crossover::design::AddPlotCommand};
    return crossover::design::RunProgram(argc, argv, plot);
}
