/*
 * Compares a built crossover with the calculator's circuit, output by output, and finds where each
 * differs most in level. The constructor of CalculatorReference lays out the frequencies and
 * evaluates the calculator's circuit there once; DeviationOf then evaluates a built circuit at the
 * same points with the same op-amp model, so that index i means the same frequency in both.
 */
#include "parts/BuiltDeviation.h"

#include "circuit/CrossoverTransfer.h"

#include <cmath>
#include <vector>

namespace crossover::parts {

const OutputDeviation& BuiltDeviation::Worst() const {
    const OutputDeviation* worst = &outputs[0];
    for (const OutputDeviation& o : outputs) {
        // Strictly larger, so on a tie the earlier output stays, and with no deviation at all the
        // first is returned. An infinite deviation beats every finite one.
        if (std::abs(o.deviationDb) > std::abs(worst->deviationDb)) {
            worst = &o;
        }
    }
    return *worst;
}

BuiltDeviation DeviationFromCalculator(const circuit::PartValues& built,
                                       const circuit::SectionFrequencies& corners,
                                       circuit::OpAmpModel model) {
    return CalculatorReference(corners, model).DeviationOf(built);
}

CalculatorReference::CalculatorReference(const circuit::SectionFrequencies& corners,
                                         circuit::OpAmpModel model)
    : model_(model) {
    constexpr int PointsPerDecade = 60;
    const double decades = std::log10(HeardToHz / HeardFromHz);
    // 20 Hz to 20 kHz is 3 decades, so 180 steps and, with both ends, 181 points.
    const int points = static_cast<int>(std::ceil(decades * PointsPerDecade)) + 1;
    for (int i = 0; i < points; ++i) {
        frequencies_.push_back(HeardFromHz *
                               std::pow(HeardToHz / HeardFromHz, double(i) / (points - 1)));
    }
    reference_.resize(frequencies_.size());
    circuit::CrossoverRational(circuit::NominalValues(corners, circuit::ValuePrecision::Displayed),
                               model)
        .AtEach(frequencies_, reference_);
}

BuiltDeviation CalculatorReference::DeviationOf(const circuit::PartValues& built) const {
    std::vector<circuit::OutputResponse> measured(frequencies_.size());
    circuit::CrossoverRational(built, model_).AtEach(frequencies_, measured);
    BuiltDeviation deviation;
    for (const circuit::Output output : circuit::Outputs) {
        OutputDeviation& d = deviation.outputs[static_cast<std::size_t>(output)];
        d.output = output;
        for (std::size_t i = 0; i < frequencies_.size(); ++i) {
            const double referencePower = std::norm(reference_[i][output]);
            // Written as a negation so that a NaN level is skipped too. A reference power of 0
            // gives minus infinity and is also skipped, which keeps it out of the division below.
            if (!(10 * std::log10(referencePower) > ComparedAboveDb)) {
                continue;
            }
            const double db = 10 * std::log10(std::norm(measured[i][output]) / referencePower);
            // A level that cannot be computed counts as the worst of all.
            if (!std::isfinite(db) || std::abs(db) > std::abs(d.deviationDb)) {
                // Whatever the cause, NaN or either infinity, the result is minus infinity at the
                // first such frequency. Nothing later could exceed it, hence the break.
                d.deviationDb = std::isfinite(db) ? db : -INFINITY;
                d.atHz = frequencies_[i];
                if (!std::isfinite(db)) {
                    break;
                }
            }
        }
    }
    return deviation;
}

} // namespace crossover::parts
