#pragma once

#include <array>
#include <cmath>
#include <complex>
#include <functional>

namespace crossover::test_support {

using Complex = std::complex<double>;

// Minimum-phase drivers from analytic responses in s: the fixtures of the acoustic tests.
// Second-order sections are s^2 + s/Q + 1 in s normalised to their corner.
inline Complex NormalisedS(double f, double corner) {
    return {0.0, f / corner};
}

inline Complex SecondOrderHighPass(double f, double corner, double q) {
    const Complex s = NormalisedS(f, corner);
    return s * s / (s * s + s / q + 1.0);
}

inline Complex SecondOrderLowPass(double f, double corner, double q) {
    const Complex s = NormalisedS(f, corner);
    return 1.0 / (s * s + s / q + 1.0);
}

inline Complex FirstOrderLowPass(double f, double corner) {
    return 1.0 / (1.0 + NormalisedS(f, corner));
}

// A resonance's peak of gainDb at its centre, minimum phase: zeros and poles of the same
// frequency, the zeros' damping gain times the poles'.
inline Complex Peak(double f, double centre, double gainDb, double q) {
    const Complex s = NormalisedS(f, centre);
    const double a = std::pow(10.0, gainDb / 40);
    return (s * s + s * (a / q) + 1.0) / (s * s + s / (a * q) + 1.0);
}

// A woofer: a closed box's 45 Hz roll-off, the cone's 2 kHz roll-off and its breakup at 5 kHz.
inline Complex Woofer(double f) {
    return SecondOrderHighPass(f, 45, std::sqrt(0.5)) * FirstOrderLowPass(f, 2000) *
           Peak(f, 5000, 8, 5);
}

// A mid-range: a band-pass from 150 Hz to 6 kHz.
inline Complex MidRange(double f) {
    return SecondOrderHighPass(f, 150, std::sqrt(0.5)) *
           SecondOrderLowPass(f, 6000, std::sqrt(0.5));
}

// A dome tweeter: its resonance at 900 Hz with Q 1.2.
inline Complex Tweeter(double f) {
    return SecondOrderHighPass(f, 900, 1.2);
}

} // namespace crossover::test_support
