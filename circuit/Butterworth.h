#pragma once

#include <cmath>

namespace crossover::circuit {

// The ideal third-order Butterworth response, |H|^2 = 1 / (1 + x^6) with x = f / fc for a
// low-pass and fc / f for a high-pass, in dB: -3.01 dB at the corner, -18 dB per octave beyond.
inline double ButterworthLevelDb(double frequency, double corner, bool highPass) {
    const double x = highPass ? corner / frequency : frequency / corner;
    return -10.0 * std::log10(1.0 + std::pow(x, 6));
}

} // namespace crossover::circuit
