#pragma once

#include "acoustic/AcousticWay.h"
#include "circuit/CrossoverTransfer.h"
#include "circuit/OutputResponse.h"
#include "circuit/PartValues.h"
#include "circuit/ResponseFunction.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace crossover::acoustic {

// The default band over which the sum's figures are taken: where a listener hears a loudspeaker's
// balance, clear of the room below and of the drivers' directivity above.
inline constexpr double DefaultBandLowHz = 100.0;
inline constexpr double DefaultBandHighHz = 10e3;

// Log-spaced points a decade for the figures' grid: the same density as the electrical figures'
// search for the extremes.
inline constexpr int FigurePointsPerDecade = 200;

// The widest band the figures take: far beyond hearing, yet near enough that the circuit's and
// the drivers' levels over it stay far from underflow and their grids stay a few thousand points.
inline constexpr double LowestBandHz = 1e-6;
inline constexpr double HighestBandHz = 1e12;

struct Band {
    double lowHz = DefaultBandLowHz;
    double highHz = DefaultBandHighHz;
};

// Each way's factor at each of a fixed list of frequencies, computed once, for any number of
// circuits evaluated at the same frequencies (a sweep, a tolerance run, an optimiser's step).
class AcousticFactors {
public:
    AcousticFactors(const AcousticWays& ways, std::span<const double> frequencies);

    std::span<const double> Frequencies() const { return frequencies_; }
    const std::array<Complex, circuit::OutputCount>& At(std::size_t point) const {
        return factors_[point];
    }

private:
    std::vector<double> frequencies_;
    std::vector<std::array<Complex, circuit::OutputCount>> factors_;
};

// The pressure of each way at the listener, as the circuit gives its output (not reversed), and
// their sum with each way's polarity.
struct AcousticPoint {
    circuit::OutputResponse ways;
    Complex sum;
};

// The circuit's outputs with each way's polarity applied: what the sum adds up, taken once for a
// point that many listening directions share.
inline circuit::OutputResponse WithPolarities(const circuit::OutputResponse& electrical,
                                              const circuit::Polarities& polarities) {
    circuit::OutputResponse signedOutputs;
    for (std::size_t i = 0; i < circuit::OutputCount; ++i) {
        signedOutputs.outputs[i] = circuit::SignOf(polarities.of[i]) * electrical.outputs[i];
    }
    return signedOutputs;
}

// The pressure of the ways' sum at the listener: each signed output times its way's factor.
inline Complex SumAtListener(const circuit::OutputResponse& signedOutputs,
                             const std::array<Complex, circuit::OutputCount>& factors) {
    return signedOutputs.outputs[0] * factors[0] + signedOutputs.outputs[1] * factors[1] +
           signedOutputs.outputs[2] * factors[2];
}

inline AcousticPoint Combine(const circuit::OutputResponse& electrical,
                             const std::array<Complex, circuit::OutputCount>& factors,
                             const circuit::Polarities& polarities) {
    AcousticPoint p;
    for (std::size_t i = 0; i < circuit::OutputCount; ++i) {
        p.ways.outputs[i] = electrical.outputs[i] * factors[i];
    }
    p.sum = SumAtListener(WithPolarities(electrical, polarities), factors);
    return p;
}

// Every point of electrical (one per frequency of factors) combined, into points.
void CombineEach(std::span<const circuit::OutputResponse> electrical,
                 const AcousticFactors& factors, const circuit::Polarities& polarities,
                 std::span<AcousticPoint> points);

// A level curve's figures over a band.
struct BandFigures {
    double meanDb;               // the mean of the level in dB over log frequency
    double lowestDb, lowestHz;   // the lowest level and where
    double highestDb, highestHz; // the highest level and where
    double largestDeviationDb;   // signed: the level minus the mean where it differs most
    double largestDeviationHz;

    double SpanDb() const { return highestDb - lowestDb; }
};

// The figures of levels in dB sampled at rising log-spaced frequencies, of which those in the
// band count (the ends of the band interpolated in). The extremes are refined by a parabola
// through the best sample and its neighbours in log frequency. Nothing when the band holds no
// two samples.
std::optional<BandFigures> BandFiguresOf(std::span<const double> frequencies,
                                         std::span<const double> levelsDb, const Band& band);

// The figures of the sum of points, one a frequency of a rising log-spaced grid (FigureGrid's,
// or any other): what an optimiser asks of each circuit it tries, with the factors of its grid
// computed once.
std::optional<BandFigures> SumFiguresOf(std::span<const AcousticPoint> points,
                                        std::span<const double> frequencies, const Band& band);

// The log-spaced grid of the figures over the band: FigurePointsPerDecade a decade, both ends
// included.
std::vector<double> FigureGrid(const Band& band);

// Where each way's own pass band lies for the acoustic -3 dB points: an octave inside its
// sections' corners (from the band's edge where a way has no section on that side), or the
// geometric middle of its corners when that leaves nothing.
Band PassBandOf(circuit::Output output, const circuit::SectionFrequencies& corners,
                const Band& band);

struct AcousticWayFigures {
    circuit::Output output;
    Band passBand;
    double passBandMeanDb; // the way's mean level over its pass band
    // Where the way's level falls 3.01 dB below that mean, searched outward from the pass band
    // down to 10 Hz and up to 40 kHz; nothing when it does not.
    std::optional<double> lowerCornerHz, upperCornerHz;
};

struct AcousticFigures {
    std::array<AcousticWayFigures, circuit::OutputCount> ways;
    Band band;
    BandFigures sum;
};

// Where a way plays: from an octave below its lowest high-pass corner (the band's low edge without
// one) to an octave above its highest low-pass corner (the band's high edge without one), within
// the band; its driver's file should cover that. Beyond it the way is 18 dB or more down.
Band PlayingRangeOf(circuit::Output output, const circuit::SectionFrequencies& corners,
                    const Band& band);

// Where a driver's file does not cover its way's playing range: one line per way for a warning,
// saying that the level there continues with the slope of the file's end octave; empty when every
// driver covers its range.
std::vector<std::string> CoverageWarnings(const AcousticWays& ways,
                                          const circuit::SectionFrequencies& corners,
                                          const Band& band);

// The circuit's outputs as the figures ask for them: one output at one frequency, one output at
// each of a list, or every output at each of a list; the same values whichever way is taken.
class ElectricalResponses {
public:
    virtual ~ElectricalResponses() = default;
    virtual Complex OutputAt(circuit::Output output, double frequency) const = 0;
    virtual void OutputEach(circuit::Output output, std::span<const double> frequencies,
                            std::span<Complex> values) const = 0;
    virtual void Each(std::span<const double> frequencies,
                      std::span<circuit::OutputResponse> responses) const = 0;
};

// The acoustic figures of any number of circuits under the same ways, polarities, corners and
// band: the grids, the walks outward for the -3 dB points and the ways' factors on them are
// found once, so that a circuit costs only its own evaluation (a tolerance run, an optimiser's
// step). Of gives what AcousticFiguresOf gives. The plan refers to the ways, which must outlive
// it.
class AcousticFigurePlan {
public:
    AcousticFigurePlan(const AcousticWays& ways, const circuit::Polarities& polarities,
                       const circuit::SectionFrequencies& corners, const Band& band);

    AcousticFigures Of(const ElectricalResponses& electrical) const;
    AcousticFigures Of(const circuit::CrossoverRational& crossover) const;

private:
    // Frequencies with each way's factor at them.
    struct Points {
        std::vector<double> frequencies;
        std::vector<Complex> factors;
    };
    struct WayPlan {
        Band passBand;
        Points passGrid; // empty when the pass band is one frequency
        std::vector<double> passGridLogs;
        // The searches' steps outward: at step k the level at walk.frequencies[k] is compared,
        // and a crossing is looked for between it and inner[k].
        Points walkDown, walkUp;
        std::vector<double> innerDown, innerUp;
    };

    const AcousticWays& ways_;
    circuit::Polarities polarities_;
    Band band_;
    std::array<WayPlan, circuit::OutputCount> plans_;
    std::vector<double> sumGrid_, sumGridLogs_;
    AcousticFactors sumFactors_;
};

// The acoustic figures of a circuit whose outputs electrical gives, with the ways and polarities.
AcousticFigures AcousticFiguresOf(circuit::ResponseFunction electrical, const AcousticWays& ways,
                                  const circuit::Polarities& polarities,
                                  const circuit::SectionFrequencies& corners, const Band& band);

} // namespace crossover::acoustic
