#pragma once

#include <ostream>

namespace crossover::design {

// Where a command writes: its results, and its complaints.
struct Console {
    std::ostream& out;
    std::ostream& err;
};

} // namespace crossover::design
