#pragma once

#include "circuit/StagedAnalysis.h"
#include "noise/NoiseAnalysis.h"

#include <array>
#include <vector>

namespace crossover::noise {

// The noise of the whole circuit with the stages after its outputs, by the same adjoint method as
// NoiseAnalysis, on the one system of every part (StagedAnalysis): each resistor's thermal noise
// and each op-amp's voltage and current noise, the stages' own included, carried to each way's
// last node through the rest of the chain, and the source impedance's. The sources stand in the
// order of the parts, the crossover's first, after the source impedance.
class StagedNoiseAnalysis {
public:
    StagedNoiseAnalysis(const circuit::PartValues& values, circuit::OpAmpModel model,
                        const circuit::StageNetlist& stages, double sourceOhms);

    const std::vector<SourceOfNoise>& Sources() const { return sources_; }
    // Each source's power gain |transfer|^2 to each way's last node and to their sum.
    std::vector<ObservedPowers> GainsAt(double frequency) const;

private:
    // The unknowns whose adjoint entries give a source's transfer: that of first less that of
    // second (-1: none).
    struct Place {
        int first, second;
    };

    circuit::StagedAnalysis analysis_;
    double sourceOhms_;
    std::vector<SourceOfNoise> sources_;
    std::vector<Place> places_;
};

GainGrid GainsOn(const StagedNoiseAnalysis& analysis, std::vector<double> frequencies);

} // namespace crossover::noise
