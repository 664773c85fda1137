#pragma once

#include "circuit/BlockTransfer.h"
#include "circuit/CrossoverTopology.h"
#include "circuit/OutputResponse.h"
#include "circuit/OutputStages.h"
#include "circuit/Polynomial.h"

#include <array>
#include <complex>
#include <span>
#include <vector>

namespace crossover::circuit {

// Wide enough for an output's gain from the input kept as one fraction: the mid-range output's
// denominator has degree 19 with single-pole op-amps.
using CrossoverPolynomial = PolynomialOf<24>;

// The whole crossover as rational functions of s: each output's gain from the input expanded
// once into the coefficients of one numerator and one denominator, then evaluated at any number
// of frequencies. The answer of the nodal analysis (CrossoverAnalysis, the check in the
// tests), for a fraction of its work.
class CrossoverRational {
public:
    CrossoverRational(const PartValues& values, OpAmpModel model);
    // The same with the stages after the outputs: each output is then the last stage's of its way.
    CrossoverRational(const PartValues& values, OpAmpModel model, const StageNetlist& stages);

    OutputResponse At(double frequencyHz) const;
    OutputResponse operator()(double frequencyHz) const { return At(frequencyHz); }
    // One output alone, as At gives it.
    std::complex<double> OutputAt(Output output, double frequencyHz) const;
    // At at every frequency, into responses (at least as many): the same values, several
    // times faster per frequency for a long list.
    void AtEach(std::span<const double> frequenciesHz, std::span<OutputResponse> responses) const;
    // OutputAt(outputs[i], frequenciesHz[i]) for every i, into values (at least as many): the
    // same values to the bit, the Horner steps of several pairs side by side, where each alone
    // waits for its last step.
    void OutputsAt(std::span<const Output> outputs, std::span<const double> frequenciesHz,
                   std::span<std::complex<double>> values) const;
    // OutputAt at every frequency, into values (at least as many), as AtEach gives it.
    void OutputAtEach(Output output, std::span<const double> frequenciesHz,
                      std::span<std::complex<double>> values) const;

private:
    struct Rational {
        CrossoverPolynomial numerator, denominator;
    };
    std::array<Rational, OutputCount> outputs_;
    // The stages of each way, multiplied together into fractions of a bounded degree each: a
    // handful of coefficients a stage, where a delay of many sections would not fit one fraction.
    std::array<std::vector<Rational>, OutputCount> stages_;
};

} // namespace crossover::circuit
