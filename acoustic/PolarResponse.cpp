#include "acoustic/PolarResponse.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace crossover::acoustic {

namespace {

// Each measurement's response, built on a few threads: a derived minimum phase costs two FFTs of
// a grid of some thousands of points, and a set holds some seventy files a plane. A thread that
// cannot be started leaves its share to the calling thread; the first exception of any share is
// thrown again here.
std::vector<DriverResponse> ResponsesOf(const std::vector<const DriverData*>& data,
                                        PhaseSource wanted) {
    std::vector<std::optional<DriverResponse>> built(data.size());
    // A measured phase is only read: threads would cost more than they save.
    const bool derived =
        wanted == PhaseSource::Minimum ||
        std::any_of(data.begin(), data.end(), [](const DriverData* d) { return !d->HasPhase(); });
    const std::size_t shares =
        derived
            ? std::max<std::size_t>(
                  1, std::min<std::size_t>({data.size(), std::thread::hardware_concurrency(), 8}))
            : 1;
    std::mutex guard;
    std::exception_ptr failure;
    const auto build = [&](std::size_t share) {
        try {
            for (std::size_t i = data.size() * share / shares;
                 i < data.size() * (share + 1) / shares; ++i) {
                built[i].emplace(*data[i], wanted);
            }
        } catch (...) {
            const std::lock_guard lock(guard);
            if (!failure) {
                failure = std::current_exception();
            }
        }
    };
    {
        std::vector<std::jthread> pool;
        std::vector<std::size_t> left;
        for (std::size_t share = 1; share < shares; ++share) {
            try {
                pool.emplace_back(build, share);
            } catch (const std::system_error&) {
                left.push_back(share);
            }
        }
        build(0);
        for (const std::size_t share : left) {
            build(share);
        }
    } // joins
    if (failure) {
        std::rethrow_exception(failure);
    }
    std::vector<DriverResponse> responses;
    responses.reserve(built.size());
    for (std::optional<DriverResponse>& r : built) {
        responses.push_back(std::move(*r));
    }
    return responses;
}

} // namespace

PolarResponse::PolarResponse(const PolarSetData& set, PhaseSource wanted)
    : onAxis_(set.OnAxis().data, wanted) {
    std::vector<const DriverData*> offAxis;
    for (const Plane plane : Planes) {
        std::vector<Measured>& measured = planes_[static_cast<std::size_t>(plane)];
        for (const PolarMeasurement& m : set.Of(plane)) {
            if (m.angleDeg == 0) {
                measured.push_back({0, std::numeric_limits<std::size_t>::max()});
                continue;
            }
            measured.push_back({m.angleDeg, offAxis.size()});
            offAxis.push_back(&m.data);
        }
    }
    // The on-axis response last, shared by both planes.
    responses_ = ResponsesOf(offAxis, wanted);
    const std::size_t onAxis = responses_.size();
    responses_.push_back(onAxis_);
    for (std::vector<Measured>& measured : planes_) {
        for (Measured& m : measured) {
            if (m.response == std::numeric_limits<std::size_t>::max()) {
                m.response = onAxis;
            }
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
