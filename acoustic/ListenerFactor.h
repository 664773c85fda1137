#pragma once

#include <cmath>
#include <complex>
#include <numbers>

// How a way's trim, delay and distance become sound at the listener, in one place: every sum of
// the ways (the acoustic response, its tolerance, the optimiser's search) turns them into numbers
// here, so that a design scores the same whichever of them evaluates it. The way's polarity is
// the circuit's (circuit::SignOf): it negates the way's output in the sum.
namespace crossover::acoustic {

// The speed of sound in air at about 20 degrees Celsius, in metres per second: what turns an
// acoustic-centre offset into a delay.
inline constexpr double SoundSpeedMetresPerSecond = 343.0;

// The delay in seconds of a driver that stands the distance in metres further from the listener.
constexpr double DelayOfOffset(double metres) {
    return metres / SoundSpeedMetresPerSecond;
}

// The linear pressure factor of a level in dB: what a trim multiplies a way's pressure by.
inline double GainOfLevel(double levelDb) {
    return std::pow(10.0, levelDb / 20);
}

// The phase in radians that a delay in seconds (positive when later) adds at the frequency in
// hertz: exp(-j 2 pi f t) is the delay's factor.
inline double PhaseOfDelay(double frequency, double delaySeconds) {
    return -(2 * std::numbers::pi * frequency * delaySeconds);
}

// The factor of a way at the listener at one frequency: a level in dB (the driver's own, the
// trim and the path's 1/r together) and a phase in degrees (the driver's own), delayed by the
// seconds. One polar form: a single exponential and a single sine and cosine a point.
inline std::complex<double> ListenerFactor(double levelDb, double phaseDeg, double frequency,
                                           double delaySeconds) {
    return std::polar(GainOfLevel(levelDb),
                      phaseDeg * (std::numbers::pi / 180) + PhaseOfDelay(frequency, delaySeconds));
}

} // namespace crossover::acoustic
