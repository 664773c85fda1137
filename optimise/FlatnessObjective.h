#pragma once

#include "circuit/OpAmpModel.h"
#include "circuit/OutputResponse.h"
#include "circuit/OutputStages.h"
#include "circuit/PartValues.h"

#include <array>
#include <functional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace crossover::optimise {

using circuit::Complex;
using circuit::Output;
using circuit::OutputCount;

// A driver as the search takes it: its complex pressure response at a frequency in hertz,
// relative to 1, without the way's level trim and delay (those are searched). An empty function
// is a flat driver: 0 dB, 0 degrees.
using DriverFunction = std::function<Complex(double)>;
using Drivers = std::array<DriverFunction, OutputCount>;

// A target curve that is a weighted mean square over listening directions: each direction's
// weight and each way's driver toward it (as Drivers). Empty: the drivers' own, on axis.
struct WeightedDirection {
    double weight;
    Drivers drivers;
};
using TargetDirections = std::vector<WeightedDirection>;

// What the ways give at one point, for the mean square over the target's directions:
// sum over directions of weight times a_i conj(a_j), the ways' pressures a, as each way's power
// (i = j) and the cross terms of high and mid, high and low, mid and low. For one direction of
// weight 1 it is the ways' a_i conj(a_j) itself.
struct WayPowers {
    std::array<double, OutputCount> power;
    std::array<Complex, OutputCount> cross;
};

struct FrequencyRange {
    double lowHz, highHz;
};

// The fewest log-spaced points an octave at which the sum's level is sampled for the flatness:
// a driver's resonance or a crossover's notch narrower than 1/48 octave is not heard as such.
inline constexpr int FlatnessPointsPerOctave = 48;

// Log-spaced frequencies over a band, both ends included, at least pointsPerOctave an octave;
// and the target level at each, a straight line of slope dB an octave through the band's low end
// (0 for a flat target).
struct FlatnessGrid {
    FlatnessGrid(FrequencyRange band, int pointsPerOctave, double targetSlopeDbPerOctave);

    std::vector<double> frequencies;
    std::vector<double> targetDb;
};

// The largest |level - target - mean| over the points, where mean is the plain mean of
// level - target: how far the curve strays from the target shifted to its own level.
double LargestDeviationDb(std::span<const double> levelsDb, std::span<const double> targetDb);

// What a search minimises: the root mean square of level - target - mean over the points (on a
// log-spaced grid, over log frequency), which weighs a narrow dip by its width; or the largest
// deviation, which a single dip decides.
enum class DeviationMeasure { Rms, Max };

std::string_view NameOf(DeviationMeasure objective);

double RmsDeviationDb(std::span<const double> levelsDb, std::span<const double> targetDb);
double DeviationDb(DeviationMeasure objective, std::span<const double> levelsDb,
                   std::span<const double> targetDb);

// The points of a grid in each way's own band, as [first, last) indices: the high way's from its
// high-pass corner up, the mid-range way's between its two corners, the low way's up to its
// low-pass corner. A band that holds no point of the grid takes the point nearest to it.
using WayBands = std::array<std::pair<std::size_t, std::size_t>, OutputCount>;
WayBands WayBandsOf(const FlatnessGrid& grid, const circuit::SectionFrequencies& corners);

// A way's share: its level against the sum's in its own band, the mean over the band's points of
// 10 log10(the way's power / the sum's power), in dB. What the shares of one circuit's ways need
// beside the trims, which leave it alone: each way's band and the mean over it of 10 log10 of
// the way's untrimmed power.
struct ShareBasis {
    WayBands bands;
    std::array<double, OutputCount> meanWayDb;
};
ShareBasis ShareBasisOf(std::span<const WayPowers> ways, const WayBands& bands);

// A deviation and the least share of the ways (ShareBasis) of one design.
struct DeviationAndShare {
    double deviationDb, leastShareDb;
};

// What the search varies besides the circuit: each way's level trim in dB, its delay in seconds
// (positive: later) and its polarity.
struct WayTrims {
    std::array<double, OutputCount> levelsDb{};
    std::array<double, OutputCount> delaysS{};
    circuit::Polarities polarities;
};

// How one way's delay reaches the sound: a pure delay, then sections equal first-order all-pass
// sections (1 - s tau) / (1 + s tau), none when sections is 0.
struct WayDelay {
    double pureS = 0;
    int sections = 0;
    double sectionSeconds = 0; // tau, RC of each section
};
using WayDelays = std::array<WayDelay, OutputCount>;

// The acoustic sum's flatness on one grid: each way's driver evaluated once at the grid's
// frequencies, then for any circuit values the circuit's outputs (by circuit::CrossoverRational,
// as every command evaluates the circuit) times the drivers, the trims and the polarities. With
// target directions, the sum's mean square over them (each driver's products over the directions
// summed once), which is a quadratic form in the trimmed ways as a single sum's power is.
class FlatnessObjective {
public:
    FlatnessObjective(FlatnessGrid grid, const Drivers& drivers, circuit::OpAmpModel model,
                      const TargetDirections& directions = {},
                      DeviationMeasure objective = DeviationMeasure::Max);

    const FlatnessGrid& Grid() const { return grid_; }
    std::size_t Points() const { return grid_.frequencies.size(); }

    // What the ways give at each point, electrical outputs through the drivers, untrimmed.
    void WaysAt(const circuit::PartValues& values, std::vector<WayPowers>& ways) const;
    // The same with stages after the outputs, their own phase and all.
    void WaysAt(const circuit::PartValues& values, const circuit::StageNetlist& stages,
                std::vector<WayPowers>& ways) const;
    // The deviation of the sum of the ways, trimmed, the trims' delays pure.
    double DeviationOf(std::span<const WayPowers> ways, const WayTrims& trims) const;
    // The same with each way's delay as delays say, in place of the trims' delays.
    double DeviationOf(std::span<const WayPowers> ways, const WayTrims& trims,
                       const WayDelays& delays) const;
    // Both: the largest deviation for the circuit values and the trims.
    double DeviationOf(const circuit::PartValues& values, const WayTrims& trims) const;
    // The least share of the ways trimmed, delayed as delays say, in their bands (ShareBasis).
    double LeastShareDb(std::span<const WayPowers> ways, const WayTrims& trims,
                        const WayDelays& delays, const WayBands& bands) const;
    // The deviation and the least share at once, from the share basis of the same ways.
    DeviationAndShare BothOf(std::span<const WayPowers> ways, const WayTrims& trims,
                             const WayDelays& delays, const ShareBasis& basis) const;

private:
    // The power of the sum at each point.
    void SumPowers(std::span<const WayPowers> ways, const WayTrims& trims, const WayDelays& delays,
                   std::vector<double>& power) const;

    FlatnessGrid grid_;
    std::vector<WayPowers> drivers_; // the drivers' own products, summed over the directions
    circuit::OpAmpModel model_;
    DeviationMeasure objective_;
};

// The sum's power at each point as a quadratic form in the three ways' linear gains, for ways
// whose delays are settled: |sum|^2 = sum over ways and pairs of g_i g_j terms. Its deviation for
// levels and polarities costs a few multiplications and one logarithm a point, without the
// circuit: what makes searching the levels of one circuit cheap.
class PowerTerms {
public:
    PowerTerms(std::span<const WayPowers> ways, std::span<const double> targetDb,
               DeviationMeasure objective = DeviationMeasure::Max);

    double DeviationOf(const std::array<double, OutputCount>& levelsDb,
                       const circuit::Polarities& polarities) const;
    // The deviation and the least share at once, from the share basis of the same ways.
    DeviationAndShare BothOf(const std::array<double, OutputCount>& levelsDb,
                             const circuit::Polarities& polarities, const ShareBasis& basis) const;

private:
    // Per point: |a_h|^2, |a_m|^2, |a_l|^2, Re(a_h a_m*), Re(a_h a_l*), Re(a_m a_l*).
    std::vector<std::array<double, 6>> terms_;
    std::vector<double> targetDb_;
    mutable std::vector<double> levels_;
    DeviationMeasure objective_;
};

} // namespace crossover::optimise
