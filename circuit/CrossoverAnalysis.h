#pragma once

#include "circuit/NodalSystem.h"
#include "circuit/OutputResponse.h"

namespace crossover::circuit {

namespace analysis_detail {
constexpr int OpAmpCount() {
    int count = 0;
    for (const NetlistPart& part : Netlist) {
        count += part.kind == PartKind::OpAmp ? 1 : 0;
    }
    return count;
}
} // namespace analysis_detail

// The whole crossover driven at IN: every node but ground, the source and the five op-amps.
inline constexpr int CrossoverUnknowns =
    static_cast<int>(NodeCount) - 1 + 1 + analysis_detail::OpAmpCount();

// The AC response of the whole crossover for one set of part values and one op-amp model.
class CrossoverAnalysis {
public:
    CrossoverAnalysis(const PartValues& values, OpAmpModel model);

    // HIGH_OUT, MID_OUT and LOW_OUT relative to IN at the frequency in hertz.
    OutputResponse At(double frequency) const;
    OutputResponse operator()(double frequency) const { return At(frequency); }

    const NodalSystem<CrossoverUnknowns>& System() const { return system_; }

private:
    NodalSystem<CrossoverUnknowns> system_;
    std::array<int, OutputCount> outputIndex_;
};

} // namespace crossover::circuit
