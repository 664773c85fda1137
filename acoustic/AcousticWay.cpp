/*
 * Computes the complex factor that carries a way's electrical output to the listener. ViewOf turns
 * a listening direction into the driver's own angle and distance, and FactorsToward adds the
 * driver's response, trim, path loss and delay from them. The on-axis calls are the same
 * computation along ReferenceAxis.
 */
#include "acoustic/AcousticWay.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace crossover::acoustic {

DriverView ViewOf(const Placement& placement, const Direction& direction) {
    const double d = placement.listenerDistanceMetres;
    const double a = direction.angleDeg * (std::numbers::pi / 180);
    const bool horizontal = direction.plane == Plane::Horizontal;
    const auto& c = placement.positionMetres;
    if (c[0] == 0 && c[1] == 0 && c[2] == 0) {
        return {direction.angleDeg, d}; // exactly, without rounding through the geometry
    }
    const double across = (horizontal ? d * std::sin(a) : 0) - c[0];
    const double up = (horizontal ? 0 : d * std::sin(a)) - c[1];
    const double toward = d * std::cos(a) - c[2];
    // Only the offset within the direction's plane turns the angle, while the distance below
    // counts all three axes.
    const double angle = std::atan2(horizontal ? across : up, toward) * (180 / std::numbers::pi);
    return {angle, std::sqrt(across * across + up * up + toward * toward)};
}

Complex AcousticWay::FactorAt(double frequency) const {
    Complex factor;
    FactorsAt(std::span<const double>(&frequency, 1), std::span<Complex>(&factor, 1));
    return factor;
}

void AcousticWay::FactorsAt(std::span<const double> frequencies, std::span<Complex> factors) const {
    FactorsToward(ReferenceAxis, frequencies, factors);
}

void AcousticWay::FactorsToward(const Direction& direction, std::span<const double> frequencies,
                                std::span<Complex> factors) const {
    const DriverView view = ViewOf(placement, direction);
    const double distance = placement.listenerDistanceMetres;
    // The 1/r law relative to the listener's distance: 2 m against a path of 2.5 m gives -1.94 dB.
    const double pathDb =
        view.distanceMetres == distance ? 0.0 : 20 * std::log10(distance / view.distanceMetres);
    const double delay = delaySeconds + DelayOfOffset(view.distanceMetres - distance);
    // Starting from 0 dB and 0 degrees makes a way with neither driver nor polar set flat.
    std::vector<DriverResponse::LevelAndPhase> own(frequencies.size(),
                                                   DriverResponse::LevelAndPhase{0, 0});
    // A polar set takes precedence, since the driver's own data knows no angle.
    if (polar) {
        polar->LevelAndPhaseEach(direction.plane, view.angleDeg, frequencies, own);
    } else if (driver) {
        driver->LevelAndPhaseEach(frequencies, own);
    }
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        factors[i] = ListenerFactor(own[i].levelDb + levelDb + pathDb, own[i].phaseDeg,
                                    frequencies[i], delay);
    }
}

bool AcousticWays::AnyDriver() const {
    return std::any_of(of.begin(), of.end(),
                       [](const AcousticWay& w) { return w.driver.has_value(); });
}

} // namespace crossover::acoustic
