#include "circuit/AcSweep.h"

#include <cmath>

namespace crossover::circuit {
namespace {

// A highest frequency this close above a point of the grid counts as that point: toHz written
// in decimal, or the product of a ratio, is rarely the grid's point to the last bit.
constexpr double OnTheGridSteps = 1e-9;

double StepsTo(const AcSweep& sweep) {
    // The difference of the logarithms, not the logarithm of the ratio, which overflows for ends
    // such as 1e-300 and 1e300.
    return sweep.pointsPerDecade * (std::log10(sweep.toHz) - std::log10(sweep.fromHz));
}

double PointHz(const AcSweep& sweep, int k) {
    return k == 0 ? sweep.fromHz
                  : std::pow(10.0, std::log10(sweep.fromHz) +
                                       static_cast<double>(k) / sweep.pointsPerDecade);
}

} // namespace

int StepCount(const AcSweep& sweep) {
    return static_cast<int>(std::ceil(StepsTo(sweep) - OnTheGridSteps));
}

double LastFrequency(const AcSweep& sweep) {
    const int steps = StepCount(sweep);
    return std::abs(StepsTo(sweep) - steps) <= OnTheGridSteps ? sweep.toHz : PointHz(sweep, steps);
}

double FrequencyAt(const AcSweep& sweep, int k) {
    return k < StepCount(sweep) ? PointHz(sweep, k) : LastFrequency(sweep);
}

std::vector<double> SweepFrequencies(const AcSweep& sweep) {
    const int steps = StepCount(sweep);
    std::vector<double> frequencies;
    frequencies.reserve(static_cast<std::size_t>(steps) + 1);
    for (int k = 0; k < steps; ++k) {
        frequencies.push_back(PointHz(sweep, k));
    }
    frequencies.push_back(LastFrequency(sweep));
    return frequencies;
}

} // namespace crossover::circuit
