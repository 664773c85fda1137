#include "acoustic/AcousticWay.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace crossover::acoustic {

namespace {

// One polar form for the driver, the trim and the delay together: a single exponential and a
// single sine and cosine a point.
Complex Factor(double levelDb, double phaseDeg, double frequency, double delaySeconds) {
    return std::polar(std::pow(10.0, levelDb / 20),
                      phaseDeg * (std::numbers::pi / 180) -
                          2 * std::numbers::pi * frequency * delaySeconds);
}

} // namespace

Complex AcousticWay::FactorAt(double frequency) const {
    const DriverResponse::LevelAndPhase own =
        driver ? driver->LevelAndPhaseAt(frequency) : DriverResponse::LevelAndPhase{0, 0};
    return Factor(own.levelDb + levelDb, own.phaseDeg, frequency, delaySeconds);
}

void AcousticWay::FactorsAt(std::span<const double> frequencies, std::span<Complex> factors) const {
    std::vector<DriverResponse::LevelAndPhase> own(frequencies.size(),
                                                   DriverResponse::LevelAndPhase{0, 0});
    if (driver) {
        driver->LevelAndPhaseEach(frequencies, own);
    }
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        factors[i] =
            Factor(own[i].levelDb + levelDb, own[i].phaseDeg, frequencies[i], delaySeconds);
    }
}

bool AcousticWays::AnyDriver() const {
    return std::any_of(of.begin(), of.end(),
                       [](const AcousticWay& w) { return w.driver.has_value(); });
}

} // namespace crossover::acoustic
