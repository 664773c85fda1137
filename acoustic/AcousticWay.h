#pragma once

#include "acoustic/DriverResponse.h"
#include "circuit/OutputResponse.h"

#include <array>
#include <optional>
#include <string>

namespace crossover::acoustic {

// The speed of sound in air at about 20 degrees Celsius, in metres per second: what turns an
// acoustic-centre offset into a delay.
inline constexpr double SoundSpeedMetresPerSecond = 343.0;

// The delay in seconds of a driver that stands the distance in metres further from the listener.
constexpr double DelayOfOffset(double metres) {
    return metres / SoundSpeedMetresPerSecond;
}

// What stands between one output of the circuit and the listener: the amplifier channel's gain
// trim, the driver's delay and the driver itself. A way without a driver has a flat one (0 dB,
// 0 degrees). The polarity is the circuit's (circuit::Polarities): it acts in the sum.
struct AcousticWay {
    std::optional<DriverResponse> driver;
    std::string driverName;  // the file, for the output; empty without a driver
    double levelDb = 0;      // the amplifier channel's trim
    double delaySeconds = 0; // the delay given plus the offset's, positive when later

    // The factor at the frequency in hertz by which the way's electrical output becomes the
    // pressure at the listener: driver times trim times delay.
    Complex FactorAt(double frequency) const;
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
