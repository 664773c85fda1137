#pragma once

#include "acoustic/AcousticWay.h"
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

inline AcousticPoint Combine(const circuit::OutputResponse& electrical,
                             const std::array<Complex, circuit::OutputCount>& factors,
                             const circuit::Polarities& polarities) {
    AcousticPoint p;
    for (std::size_t i = 0; i < circuit::OutputCount; ++i) {
        p.ways.outputs[i] = electrical.outputs[i] * factors[i];
    }
    p.sum = circuit::SumOf(p.ways, polarities);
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

// The acoustic figures of a circuit whose outputs electrical gives, with the ways and polarities.
AcousticFigures AcousticFiguresOf(circuit::ResponseFunction electrical, const AcousticWays& ways,
                                  const circuit::Polarities& polarities,
                                  const circuit::SectionFrequencies& corners, const Band& band);

} // namespace crossover::acoustic
