#pragma once

#include "acoustic/DriverFile.h"
#include "acoustic/MinimumPhase.h"

#include <complex>
#include <span>
#include <string_view>
#include <vector>

namespace crossover::acoustic {

using Complex = std::complex<double>;

// Which phase a driver's response uses: the file's own column, or the minimum phase derived from
// its level. A measured phase contains the measurement's delay and is kept as it is.
enum class PhaseSource { Measured, Minimum };

constexpr std::string_view NameOf(PhaseSource source) {
    return source == PhaseSource::Measured ? "measured" : "minimum";
}

// One driver's complex response at any frequency, as a pressure relative to 1 (0 dB): the level
// in dB and the unwrapped phase interpolated linearly in log frequency between the file's points;
// beyond them the level continues with the slope of the end octave, and the phase is the minimum
// phase of that continuation (a derived phase, worked out for a few octaves and then held) or the
// end's value (a measured phase).
class DriverResponse {
public:
    // The minimum phase when the data has no phase or when asked for.
    DriverResponse(const DriverData& data, PhaseSource wanted);

    PhaseSource Phase() const { return phase_; }
    // The range of the file's data.
    double LowestHz() const { return dataLowHz_; }
    double HighestHz() const { return dataHighHz_; }
    const EndSlopes& Slopes() const { return slopes_; }

    Complex At(double frequency) const;
    double LevelDbAt(double frequency) const;
    double PhaseDegAt(double frequency) const;

    // At at every frequency, into responses (at least as many).
    void AtEach(std::span<const double> frequencies, std::span<Complex> responses) const;

private:
    PhaseSource phase_;
    // The file's points; for a derived phase with the slope tails written out beyond them.
    std::vector<double> frequencies_;
    std::vector<double> levelsDb_;
    EndSlopes slopes_;
    double dataLowHz_, dataHighHz_;
    std::vector<double> phasesDeg_;      // unwrapped
    std::vector<double> logFrequencies_; // log2 of frequencies_
};

} // namespace crossover::acoustic
