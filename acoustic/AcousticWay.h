#pragma once

#include "acoustic/DriverResponse.h"
#include "acoustic/ListenerFactor.h"
#include "acoustic/PolarResponse.h"
#include "acoustic/PolarSet.h"
#include "circuit/OutputResponse.h"

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace crossover::acoustic {

// The listener's distance in metres from the origin, on the reference axis, unless told.
inline constexpr double DefaultListenerDistanceMetres = 2.0;

// A direction of the orbits: its plane and angle in degrees. The listening point of a direction
// lies at the listener's distance from the origin, in that direction: horizontal angles turn
// toward +x, vertical ones toward +y (above).
struct Direction {
    Plane plane;
    double angleDeg;
};
inline constexpr Direction ReferenceAxis{Plane::Horizontal, 0};

// Where a way's driver stands and where its listener sits: the driver's acoustic centre in
// metres (x across the baffle, y up, z toward the listener) and the listener's distance.
struct Placement {
    std::array<double, 3> positionMetres{0, 0, 0};
    double listenerDistanceMetres = DefaultListenerDistanceMetres;
};

// The driver's own angle and distance toward a direction's listening point: the angle, about the
// driver's centre, of the line to the point projected onto the direction's plane, and the
// three-dimensional distance.
struct DriverView {
    double angleDeg;
    double distanceMetres;
};
DriverView ViewOf(const Placement& placement, const Direction& direction);

// What stands between one output of the circuit and the listener: the amplifier channel's gain
// trim, the driver's delay and the driver itself. A way without a driver has a flat one (0 dB,
// 0 degrees), a way without a polar set the same response in every direction. The polarity is
// the circuit's (circuit::Polarities): it acts in the sum. The driver's distance to a listening
// point, against the listener's distance, adds its path's delay and its 1/r: a driver at the
// origin has neither.
struct AcousticWay {
    std::optional<DriverResponse> driver; // with a polar set, its on-axis measurement
    std::shared_ptr<const PolarResponse> polar;
    Placement placement;
    std::string driverName;         // the file, for the output; empty without a driver
    double levelDb = 0;             // the amplifier channel's trim
    double delaySeconds = 0;        // the delay given plus the offset's, positive when later
    std::vector<std::string> notes; // how its polar set was read, for the user

    // The factor at the frequency in hertz by which the way's electrical output becomes the
    // pressure at the listener on the reference axis: driver times trim times delay, times the
    // path's delay and 1/r.
    Complex FactorAt(double frequency) const;
    // FactorAt at every frequency, into factors (at least as many); fastest for rising ones.
    void FactorsAt(std::span<const double> frequencies, std::span<Complex> factors) const;
    // The same toward a direction's listening point: the polar response at the driver's own
    // angle in the direction's plane.
    void FactorsToward(const Direction& direction, std::span<const double> frequencies,
                       std::span<Complex> factors) const;
};

// The three ways in the order of circuit::Output.
struct AcousticWays {
    std::array<AcousticWay, circuit::OutputCount> of;

    AcousticWay& operator[](circuit::Output o) { return of[static_cast<std::size_t>(o)]; }
    const AcousticWay& operator[](circuit::Output o) const {
        return of[static_cast<std::size_t>(o)];
    }
    // True when at least one way has a driver: then the figures are acoustic.
    bool AnyDriver() const;
};

} // namespace crossover::acoustic
