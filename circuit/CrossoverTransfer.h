#pragma once

#include "circuit/BlockTransfer.h"
#include "circuit/CrossoverTopology.h"
#include "circuit/OutputResponse.h"
#include "circuit/Polynomial.h"

#include <array>
#include <complex>

namespace crossover::circuit {

// The whole crossover at one frequency, solved block by block in complex arithmetic.
OutputResponse CrossoverResponse(const PartValues& values, OpAmpModel model, double frequencyHz);

// One block alone, driven at its first series part by an ideal source: output over drive.
std::complex<double> BlockResponse(SectionKind section, const PartValues& values, OpAmpModel model,
                                   double frequencyHz);

// The whole crossover as rational functions of s: each block's transfer and input admittance
// and the input stage's transfer expanded once into polynomial coefficients, then evaluated at
// any number of frequencies. The answer of CrossoverResponse, for a fraction of its work.
class CrossoverRational {
public:
    CrossoverRational(const PartValues& values, OpAmpModel model);

    OutputResponse At(double frequencyHz) const;

private:
    std::array<BlockTransfer<Polynomial>, 4> blocks_;
    Polynomial inputNumerator_, inputDenominator_;
    std::array<double, 4> feedConductance_{}; // of each block's feed part, when it has one
};

} // namespace crossover::circuit
