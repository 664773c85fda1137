#pragma once

#include <string>

namespace crossover::base {

// The shortest decimal text that reads back as the same double, with a point: "3.1", "1e+300",
// "0.001". What a box or a file is given so that its reader finds the very number written.
std::string ShortestText(double value);

} // namespace crossover::base
