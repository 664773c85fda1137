#pragma once

#include "circuit/OpAmpModel.h"
#include "circuit/OutputResponse.h"
#include "circuit/PartValues.h"

#include <array>
#include <vector>

namespace crossover::parts {

// Where an output of a built crossover lies farthest from the same output of the calculator's
// circuit (the calculator's displayed values on the same netlist), over the band a listener
// hears, 20 Hz to 20 kHz, wherever the calculator's output is above -20 dB: its level minus the
// calculator's, signed (negative when the built one is quieter), and where.
struct OutputDeviation {
    circuit::Output output = circuit::Output::High;
    double deviationDb = 0;
    double atHz = 0;
};

struct BuiltDeviation {
    std::array<OutputDeviation, circuit::OutputCount> outputs{};
    // The output whose deviation is largest in size.
    const OutputDeviation& Worst() const;
};

// The band and the level above which the comparison is made.
inline constexpr double HeardFromHz = 20;
inline constexpr double HeardToHz = 20e3;
inline constexpr double ComparedAboveDb = -20;

// The whole circuit both times: the input stage, both high-passes on their shared feed, the
// four blocks and the op-amps as the model gives them. The points: 60 a decade, both ends
// included, where the loading of the feed and the parts' rounding change slowly.
BuiltDeviation DeviationFromCalculator(const circuit::PartValues& built,
                                       const circuit::SectionFrequencies& corners,
                                       circuit::OpAmpModel model);

// The same comparison for many built crossovers of one design: the calculator's circuit
// evaluated once at the points.
class CalculatorReference {
public:
    CalculatorReference(const circuit::SectionFrequencies& corners, circuit::OpAmpModel model);

    BuiltDeviation DeviationOf(const circuit::PartValues& built) const;

private:
    circuit::OpAmpModel model_;
    std::vector<double> frequencies_;
    std::vector<circuit::OutputResponse> reference_;
};

} // namespace crossover::parts
