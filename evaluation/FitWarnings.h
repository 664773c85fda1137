#pragma once

#include "parts/SectionFit.h"

#include <string>
#include <vector>

namespace crossover::evaluation {

// What a fit gave up for the whole circuit, one line each without the program's name, in the
// circuit's order:
// - each section part that a raised level took out of --r-range or --c-range, with the range and
//   what the level the ranges chose would have lost ("R5 1.5 MΩ lies above --r-range 1k-100k: a
//   lower level would load the shared feed and lose 1.9 dB at 20 kHz on the high output");
// - a factor given with --impedance that leaves an output farther from the calculator's circuit
//   than the fit's goal, how far and where;
// - any other output left beyond the goal.
// None when the built crossover keeps every output within the goal and its parts in the ranges.
std::vector<std::string> WarningsAboutFit(const parts::CrossoverFit& fit,
                                          const parts::FitOptions& options);

} // namespace crossover::evaluation
