/*
 * Turns a way's driver response, trim and delay into one complex factor per frequency.
 */
#include "acoustic/AcousticWay.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace crossover::acoustic {

Complex AcousticWay::FactorAt(double frequency) const {
    const Complex driverResponse = driver ? driver->At(frequency) : Complex(1.0);
    const double gain = std::pow(10.0, levelDb / 20);
    // A delay of 0.25 ms at 1000 Hz turns the phase by -90 degrees.
    return driverResponse * std::polar(gain, -2 * std::numbers::pi * frequency * delaySeconds);
}

bool AcousticWays::AnyDriver() const {
    return std::any_of(of.begin(), of.end(),
                       [](const AcousticWay& w) { return w.driver.has_value(); });
}

} // namespace crossover::acoustic
