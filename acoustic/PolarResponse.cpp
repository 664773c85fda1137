#include "acoustic/PolarResponse.h"

#include <algorithm>
#include <cmath>

namespace crossover::acoustic {

PolarResponse::PolarResponse(const PolarSetData& set, PhaseSource wanted)
    : onAxis_(set.OnAxis().data, wanted) {
    for (const Plane plane : Planes) {
        std::vector<Measured>& measured = planes_[static_cast<std::size_t>(plane)];
        for (const PolarMeasurement& m : set.Of(plane)) {
            if (m.angleDeg == 0) {
                measured.push_back({0, responses_.size()});
                responses_.push_back(onAxis_);
                continue;
            }
            measured.push_back({m.angleDeg, responses_.size()});
            responses_.emplace_back(m.data, wanted);
        }
        // The wrap: the last angle below the first, the first above the last.
        const Measured first = measured.front();
        const Measured last = measured.back();
        measured.insert(measured.begin(), Measured{last.angleDeg - 360, last.response});
        measured.push_back({first.angleDeg + 360, first.response});
    }
}

void PolarResponse::LevelAndPhaseEach(Plane plane, double angleDeg,
                                      std::span<const double> frequencies,
                                      std::span<DriverResponse::LevelAndPhase> values) const {
    const std::vector<Measured>& measured = planes_[static_cast<std::size_t>(plane)];
    double a = std::fmod(angleDeg, 360.0);
    if (a <= -180) {
        a += 360;
    } else if (a > 180) {
        a -= 360;
    }
    const auto above = std::upper_bound(measured.begin() + 1, measured.end() - 1, a,
                                        [](double x, const Measured& m) { return x < m.angleDeg; });
    const Measured& upper = *above;
    const Measured& lower = *(above - 1);
    const double t = (a - lower.angleDeg) / (upper.angleDeg - lower.angleDeg);
    responses_[lower.response].LevelAndPhaseEach(frequencies, values);
    if (t == 0 || lower.response == upper.response) {
        return;
    }
    std::vector<DriverResponse::LevelAndPhase> other(frequencies.size());
    responses_[upper.response].LevelAndPhaseEach(frequencies, other);
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        double step = other[i].phaseDeg - values[i].phaseDeg;
        step -= 360 * std::round(step / 360);
        values[i].levelDb += t * (other[i].levelDb - values[i].levelDb);
        values[i].phaseDeg += t * step;
    }
}

} // namespace crossover::acoustic
