#pragma once

#include "circuit/Netlist.h"
#include "circuit/OpAmpModel.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace crossover::parts {

// How the Monte Carlo over the parts' tolerances draws; its defaults are the tolerances of the
// parts a builder buys, which the parts list states. A header of its own, so that a parts list
// knows them without the evaluator that the analysis runs.
struct MonteCarloSettings {
    double resistorTolerance = 0.01;  // every resistor uniform within +-1 %
    double capacitorTolerance = 0.05; // every capacitor uniform within +-5 %
    std::size_t runs = 10000;
    std::uint64_t seed = 1;
    circuit::OpAmpModel model = circuit::OpAmpModel::SinglePole;
    unsigned threads = 0; // 0: as many as the machine has
    // A part bought from another series than its kind's (a fixed part of the input stage) varies
    // within that series' grade, by netlist index; the others within their kind's tolerance.
    std::array<std::optional<double>, circuit::PartCount> ownTolerance{};
};

} // namespace crossover::parts
