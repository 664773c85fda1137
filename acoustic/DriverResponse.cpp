#include "acoustic/DriverResponse.h"

#include "acoustic/ListenerFactor.h"
#include "acoustic/LogInterpolation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace crossover::acoustic {
namespace {

// How far beyond the data the derived phase is worked out, in octaves, and at what spacing: the
// slope tails' own minimum phase settles within a few octaves of the ends.
constexpr int TailOctaves = 3;
constexpr int TailPointsPerOctave = 24;

// A measured phase unwrapped: each step taken as the shorter way round.
std::vector<double> Unwrapped(const std::vector<double>& degrees) {
    std::vector<double> result(degrees);
    for (std::size_t i = 1; i < result.size(); ++i) {
        double step = degrees[i] - degrees[i - 1];
        step -= 360 * std::round(step / 360);
        result[i] = result[i - 1] + step;
    }
    return result;
}

} // namespace

DriverResponse::DriverResponse(const DriverData& data, PhaseSource wanted)
    : phase_(data.HasPhase() && wanted == PhaseSource::Measured ? PhaseSource::Measured
                                                                : PhaseSource::Minimum)
    , frequencies_(data.frequencies)
    , levelsDb_(data.levelsDb)
    , slopes_(EndOctaveSlopes(data.frequencies, data.levelsDb))
    , dataLowHz_(data.frequencies.front())
    , dataHighHz_(data.frequencies.back()) {
    if (phase_ == PhaseSource::Measured) {
        phasesDeg_ = Unwrapped(data.phasesDeg);
    } else if (frequencies_.size() > 1) {
        // The slope tails written out a few octaves either side, so that the derived phase there
        // is the tails' own and not held at the ends.
        std::vector<double> f;
        std::vector<double> level;
        const double step = std::exp2(1.0 / TailPointsPerOctave);
        for (int k = TailOctaves * TailPointsPerOctave; k > 0; --k) {
            const double octaves = -static_cast<double>(k) / TailPointsPerOctave;
            f.push_back(dataLowHz_ * std::exp2(octaves));
            level.push_back(levelsDb_.front() + slopes_.belowDbPerOctave * octaves);
        }
        f.insert(f.end(), frequencies_.begin(), frequencies_.end());
        level.insert(level.end(), levelsDb_.begin(), levelsDb_.end());
        double top = dataHighHz_;
        for (int k = 1; k <= TailOctaves * TailPointsPerOctave; ++k) {
            top *= step;
            f.push_back(top);
            level.push_back(levelsDb_.back() + slopes_.aboveDbPerOctave * static_cast<double>(k) /
                                                   TailPointsPerOctave);
        }
        phasesDeg_ = MinimumPhaseDegrees(f, level);
        frequencies_ = std::move(f);
        levelsDb_ = std::move(level);
    } else {
        phasesDeg_.assign(1, 0.0);
    }
    logFrequencies_.resize(frequencies_.size());
    for (std::size_t i = 0; i < frequencies_.size(); ++i) {
        logFrequencies_[i] = std::log2(frequencies_[i]);
    }
}

DriverResponse::LevelAndPhase DriverResponse::LevelAndPhaseAt(double frequency) const {
    if (frequencies_.size() == 1) {
        return {levelsDb_[0], phasesDeg_[0]};
    }
    const double octave = std::log2(frequency);
    return Interpolated(detail::SegmentOf(logFrequencies_, octave), octave);
}

DriverResponse::LevelAndPhase DriverResponse::Interpolated(std::size_t segment,
                                                           double octave) const {
    if (octave < logFrequencies_.front()) {
        return {levelsDb_.front() + slopes_.belowDbPerOctave * (octave - logFrequencies_.front()),
                phasesDeg_.front()};
    }
    if (octave > logFrequencies_.back()) {
        return {levelsDb_.back() + slopes_.aboveDbPerOctave * (octave - logFrequencies_.back()),
                phasesDeg_.back()};
    }
    const std::size_t i = segment;
    const double t = (octave - logFrequencies_[i]) / (logFrequencies_[i + 1] - logFrequencies_[i]);
    return {levelsDb_[i] + t * (levelsDb_[i + 1] - levelsDb_[i]),
            phasesDeg_[i] + t * (phasesDeg_[i + 1] - phasesDeg_[i])};
}

Complex DriverResponse::At(double frequency) const {
    const LevelAndPhase value = LevelAndPhaseAt(frequency);
    // The driver's own pressure, as a way without trim, delay or offset brings it to the listener.
    return ListenerFactor(value.levelDb, value.phaseDeg, frequency, 0);
}

void DriverResponse::LevelAndPhaseEach(std::span<const double> frequencies,
                                       std::span<LevelAndPhase> values) const {
    if (frequencies_.size() == 1) {
        std::fill_n(values.begin(), frequencies.size(), LevelAndPhase{levelsDb_[0], phasesDeg_[0]});
        return;
    }
    const std::size_t last = logFrequencies_.size() - 2;
    std::size_t segment = 0;
    double previous = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < frequencies.size(); ++k) {
        const double octave = std::log2(frequencies[k]);
        if (octave < previous) {
            // The first, or not rising: found by bisection as LevelAndPhaseAt finds it, so that
            // a single frequency (a search's step) costs a logarithm of the file's length.
            segment = detail::SegmentOf(logFrequencies_, octave);
        }
        previous = octave;
        while (segment < last && logFrequencies_[segment + 1] <= octave) {
            ++segment;
        }
        values[k] = Interpolated(segment, octave);
    }
}

} // namespace crossover::acoustic
