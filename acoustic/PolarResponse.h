#pragma once

#include "acoustic/DriverResponse.h"
#include "acoustic/PolarSet.h"

#include <array>
#include <span>
#include <vector>

namespace crossover::acoustic {

// A driver's response in any direction of its two planes: each measurement's DriverResponse,
// and between two measured angles the level in dB and the phase interpolated linearly in angle
// (the phase step taken the shorter way round). Angles wrap: between the last measured angle and
// the first one plus 360 degrees.
class PolarResponse {
public:
    PolarResponse(const PolarSetData& set, PhaseSource wanted);

    PhaseSource Phase() const { return onAxis_.Phase(); }
    const DriverResponse& OnAxis() const { return onAxis_; }

    // The level and phase in the plane at the angle in degrees (any), at each frequency, into
    // values (at least as many).
    void LevelAndPhaseEach(Plane plane, double angleDeg, std::span<const double> frequencies,
                           std::span<DriverResponse::LevelAndPhase> values) const;

private:
    struct Measured {
        double angleDeg;
        std::size_t response;
    };
    std::vector<DriverResponse> responses_;
    std::array<std::vector<Measured>, 2> planes_; // rising angles, wrapped once at each end
    DriverResponse onAxis_;
};

} // namespace crossover::acoustic
