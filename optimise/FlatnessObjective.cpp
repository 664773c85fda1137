/*
 * Samples the summed output of three ways on a log-spaced grid and reduces it to one number, its
 * deviation in dB from a target line. The drivers are evaluated once, at construction, into
 * products of pairs; WaysAt scales these by the circuit's outputs, SumPowers adds gains, signs and
 * delays, and DeviationDb measures the resulting levels. PowerTerms takes what WaysAt gives and
 * skips the delays, for trying many levels on one circuit. A way's share reuses the same levels
 * over that way's own band. The ways run high, mid, low throughout, and the cross terms high-mid,
 * high-low, mid-low.
 */
#include "optimise/FlatnessObjective.h"

#include "acoustic/ListenerFactor.h"
#include "calc/SectionKind.h"
#include "circuit/CrossoverTransfer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace crossover::optimise {
namespace {

// Below this power the sum counts as this: a level of -3000 dB, a deviation no search keeps,
// without the infinities of the logarithm of 0.
constexpr double LeastPower = 1e-300;

// The floor also catches a sum whose cancelling terms round to slightly below zero, which the
// logarithm could not take.
double LevelDbOfPower(double power) {
    return 10 * std::log10(std::max(power, LeastPower));
}

} // namespace

// Needs 0 < lowHz < highHz. From 20 Hz to 20 kHz is 9.97 octaves, so 48 points an octave ask for
// 478.4 intervals, rounded up to 479, which makes 480 points.
FlatnessGrid::FlatnessGrid(FrequencyRange band, int pointsPerOctave,
                           double targetSlopeDbPerOctave) {
    const double octaves = std::log2(band.highHz / band.lowHz);
    // At least one interval keeps the fraction below from dividing by zero.
    const auto intervals =
        std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(octaves * pointsPerOctave)));
    for (std::size_t i = 0; i <= intervals; ++i) {
        const double fraction = static_cast<double>(i) / static_cast<double>(intervals);
        // The last point is highHz itself, since exp2 of the rounded octaves could land just
        // beside it.
        const double f = i == intervals ? band.highHz : band.lowHz * std::exp2(octaves * fraction);
        frequencies.push_back(f);
        // With a slope of -1 dB an octave, a band of 9.97 octaves starts at 0 dB and ends at -9.97
        // dB.
        targetDb.push_back(targetSlopeDbPerOctave * octaves * fraction);
    }
}

WayBands WayBandsOf(const FlatnessGrid& grid, const circuit::SectionFrequencies& corners) {
    const std::vector<double>& f = grid.frequencies;
    // The points from lowHz up to highHz, or the one nearest to that band when it holds none.
    const auto between = [&](double lowHz, double highHz) {
        // lower_bound here and upper_bound below take in points that lie exactly on either end of
        // the band.
        const auto first =
            static_cast<std::size_t>(std::lower_bound(f.begin(), f.end(), lowHz) - f.begin());
        const auto last =
            static_cast<std::size_t>(std::upper_bound(f.begin(), f.end(), highHz) - f.begin());
        if (first < last) {
            return std::pair{first, last};
        }
        // No point lies in the band, so first is the next point above it, or the grid's size when
        // the band starts beyond the last point, hence the min. Each band thus holds a point, and
        // the means over it never divide by zero.
        const std::size_t nearest = std::min(first, f.size() - 1);
        return std::pair{nearest, nearest + 1};
    };
    const auto corner = [&](calc::SectionKind s) { return corners[static_cast<std::size_t>(s)]; };
    return {between(corner(calc::SectionKind::High), f.back()),
            between(corner(calc::SectionKind::MidHigh), corner(calc::SectionKind::MidLow)),
            between(f.front(), corner(calc::SectionKind::Low))};
}

// Averages decibels, not powers, so that a gain later adds as a constant to the mean and the basis
// holds for any trims. The bands must come from the grid on which the ways were evaluated.
ShareBasis ShareBasisOf(std::span<const WayPowers> ways, const WayBands& bands) {
    ShareBasis basis{bands, {}};
    for (std::size_t w = 0; w < OutputCount; ++w) {
        const auto [first, last] = bands[w];
        double sum = 0;
        for (std::size_t i = first; i < last; ++i) {
            sum += LevelDbOfPower(ways[i].power[w]);
        }
        basis.meanWayDb[w] = sum / static_cast<double>(last - first);
    }
    return basis;
}

namespace {

// The least share from the sum's levels in dB at each point, the basis and the ways' gains.
double LeastShareOfLevels(std::span<const double> sumDb, const ShareBasis& basis,
                          const std::array<double, OutputCount>& gain) {
    double least = INFINITY;
    for (std::size_t w = 0; w < OutputCount; ++w) {
        const auto [first, last] = basis.bands[w];
        double sum = 0;
        for (std::size_t i = first; i < last; ++i) {
            sum += sumDb[i];
        }
        // The gain enters squared, as a power, so its sign would not matter. A gain of 0.5 is
        // -6.02 dB; with a mean way level of -3 dB and a mean sum of -6 dB the share is -3.02 dB.
        // It is positive where the ways cancel and the sum lies below the way.
        const double share = LevelDbOfPower(gain[w] * gain[w]) + basis.meanWayDb[w] -
                             sum / static_cast<double>(last - first);
        least = std::min(least, share);
    }
    return least;
}

} // namespace

// One pass is enough, since the point farthest from the mean is either the highest or the lowest.
// Differences of 0, 0 and 3 dB have mean 1, so the result is 2. Needs at least one point.
double LargestDeviationDb(std::span<const double> levelsDb, std::span<const double> targetDb) {
    double sum = 0;
    double lowest = INFINITY, highest = -INFINITY;
    for (std::size_t i = 0; i < levelsDb.size(); ++i) {
        const double d = levelsDb[i] - targetDb[i];
        sum += d;
        lowest = std::min(lowest, d);
        highest = std::max(highest, d);
    }
    const double mean = sum / static_cast<double>(levelsDb.size());
    return std::max(highest - mean, mean - lowest);
}

std::string_view NameOf(DeviationMeasure objective) {
    return objective == DeviationMeasure::Rms ? "rms" : "max";
}

double RmsDeviationDb(std::span<const double> levelsDb, std::span<const double> targetDb) {
    double sum = 0, squares = 0;
    for (std::size_t i = 0; i < levelsDb.size(); ++i) {
        const double d = levelsDb[i] - targetDb[i];
        sum += d;
        squares += d * d;
    }
    const double n = static_cast<double>(levelsDb.size());
    const double mean = sum / n;
    // The variance as mean square less squared mean: differences of 0, 0 and 3 dB give 3 - 1 = 2,
    // hence 1.41 dB. Rounding can take a nearly flat curve just below zero, where the root would
    // fail.
    return std::sqrt(std::max(0.0, squares / n - mean * mean));
}

double DeviationDb(DeviationMeasure objective, std::span<const double> levelsDb,
                   std::span<const double> targetDb) {
    return objective == DeviationMeasure::Rms ? RmsDeviationDb(levelsDb, targetDb)
                                              : LargestDeviationDb(levelsDb, targetDb);
}

// The grid is moved in first, and drivers_ is sized from the member, not from the emptied
// parameter; this rests on grid_ being declared before drivers_.
FlatnessObjective::FlatnessObjective(FlatnessGrid grid, const Drivers& drivers,
                                     circuit::OpAmpModel model, const TargetDirections& directions,
                                     DeviationMeasure objective)
    : grid_(std::move(grid))
    , drivers_(grid_.frequencies.size())
    , model_(model)
    , objective_(objective) {
    // With directions given, the drivers argument goes unused. The weights need not add up to 1: a
    // common factor shifts the level equally at all points, and the deviation takes out the mean.
    const TargetDirections onAxis{{1.0, drivers}};
    const TargetDirections& used = directions.empty() ? onAxis : directions;
    for (std::size_t i = 0; i < grid_.frequencies.size(); ++i) {
        WayPowers sum{};
        for (const WeightedDirection& direction : used) {
            std::array<Complex, OutputCount> d{};
            for (std::size_t w = 0; w < OutputCount; ++w) {
                d[w] = direction.drivers[w] ? direction.drivers[w](grid_.frequencies[i])
                                            : Complex(1.0);
                sum.power[w] += direction.weight * std::norm(d[w]);
            }
            // The cross terms stay complex, since the circuit and the delays still turn their
            // phase. Which way is conjugated must agree with WaysAt and SumPowers.
            sum.cross[0] += direction.weight * d[0] * std::conj(d[1]);
            sum.cross[1] += direction.weight * d[0] * std::conj(d[2]);
            sum.cross[2] += direction.weight * d[1] * std::conj(d[2]);
        }
        drivers_[i] = sum;
    }
}

void FlatnessObjective::WaysAt(const circuit::PartValues& values,
                               std::vector<WayPowers>& ways) const {
    WaysAt(values, circuit::StageNetlist{}, ways);
}

// The circuit's outputs are the same toward every listening direction, so their products factor
// out of the sum over directions and scale the stored driver products. The cost therefore does not
// grow with the number of directions. Results go to the caller's vector alone, so threads sharing
// one objective need a vector each.
void FlatnessObjective::WaysAt(const circuit::PartValues& values,
                               const circuit::StageNetlist& stages,
                               std::vector<WayPowers>& ways) const {
    const circuit::CrossoverRational circuit(values, model_, stages);
    std::vector<circuit::OutputResponse> electrical(Points());
    circuit.AtEach(grid_.frequencies, electrical);
    ways.resize(Points());
    for (std::size_t i = 0; i < Points(); ++i) {
        const auto& e = electrical[i].outputs;
        const WayPowers& d = drivers_[i];
        for (std::size_t w = 0; w < OutputCount; ++w) {
            ways[i].power[w] = std::norm(e[w]) * d.power[w];
        }
        ways[i].cross[0] = e[0] * std::conj(e[1]) * d.cross[0];
        ways[i].cross[1] = e[0] * std::conj(e[2]) * d.cross[1];
        ways[i].cross[2] = e[1] * std::conj(e[2]) * d.cross[2];
    }
}

double FlatnessObjective::DeviationOf(std::span<const WayPowers> ways,
                                      const WayTrims& trims) const {
    WayDelays delays{};
    for (std::size_t w = 0; w < OutputCount; ++w) {
        delays[w].pureS = trims.delaysS[w];
    }
    return DeviationOf(ways, trims, delays);
}

double FlatnessObjective::DeviationOf(std::span<const WayPowers> ways, const WayTrims& trims,
                                      const WayDelays& delays) const {
    std::vector<double> levels;
    SumPowers(ways, trims, delays, levels);
    for (double& level : levels) {
        level = LevelDbOfPower(level);
    }
    return DeviationDb(objective_, levels, grid_.targetDb);
}

// Polarity travels as the gain's sign: it vanishes in the squared terms and flips the cross terms
// of a way reversed against another.
void FlatnessObjective::SumPowers(std::span<const WayPowers> ways, const WayTrims& trims,
                                  const WayDelays& delays, std::vector<double>& power) const {
    std::array<double, OutputCount> gain{};
    for (std::size_t w = 0; w < OutputCount; ++w) {
        gain[w] =
            circuit::SignOf(trims.polarities.of[w]) * acoustic::GainOfLevel(trims.levelsDb[w]);
    }
    power.resize(Points());
    for (std::size_t i = 0; i < Points(); ++i) {
        // |sum of c_w a_w|^2 with c_w = gain times delay: the powers times |c_w|^2 and twice the
        // real part of c_i conj(c_j) times each cross term. An all-pass section at x = omega tau
        // is (1 - jx) / (1 + jx) = ((1 - x^2) - 2jx) / (1 + x^2), of magnitude 1.
        std::array<Complex, OutputCount> c{};
        const double omega = 2 * std::numbers::pi * grid_.frequencies[i];
        for (std::size_t w = 0; w < OutputCount; ++w) {
            const WayDelay& d = delays[w];
            c[w] = d.pureS != 0
                       ? gain[w] *
                             std::polar(1.0, acoustic::PhaseOfDelay(grid_.frequencies[i], d.pureS))
                       : Complex(gain[w]);
            if (d.sections != 0) {
                const double x = omega * d.sectionSeconds;
                // At x = 1 this is -2j / 2 = -j, a lag of 90 degrees; two such sections give -1, a
                // reversal at that frequency.
                const Complex section = Complex(1 - x * x, -2 * x) / (1 + x * x);
                for (int k = 0; k < d.sections; ++k) {
                    c[w] *= section;
                }
            }
        }
        const WayPowers& p = ways[i];
        // A delay has magnitude 1, so the ways' own powers need the gains alone. Two equal ways of
        // power 1 in phase give 1 + 1 + 2 = 4, or 6.02 dB; with one reversed they give 0, which
        // the level's floor then catches.
        power[i] = gain[0] * gain[0] * p.power[0] + gain[1] * gain[1] * p.power[1] +
                   gain[2] * gain[2] * p.power[2] +
                   2 * ((c[0] * std::conj(c[1]) * p.cross[0]).real() +
                        (c[0] * std::conj(c[2]) * p.cross[1]).real() +
                        (c[1] * std::conj(c[2]) * p.cross[2]).real());
    }
}

// Sums the ways once and takes both figures from the same levels.
DeviationAndShare FlatnessObjective::BothOf(std::span<const WayPowers> ways, const WayTrims& trims,
                                            const WayDelays& delays,
                                            const ShareBasis& basis) const {
    std::vector<double> levels;
    SumPowers(ways, trims, delays, levels);
    for (double& level : levels) {
        level = LevelDbOfPower(level);
    }
    std::array<double, OutputCount> gain{};
    for (std::size_t w = 0; w < OutputCount; ++w) {
        gain[w] = acoustic::GainOfLevel(trims.levelsDb[w]);
    }
    return {DeviationDb(objective_, levels, grid_.targetDb),
            LeastShareOfLevels(levels, basis, gain)};
}

// Builds the basis anew at each call; to try many trims on one circuit, build it once and call
// BothOf.
double FlatnessObjective::LeastShareDb(std::span<const WayPowers> ways, const WayTrims& trims,
                                       const WayDelays& delays, const WayBands& bands) const {
    return BothOf(ways, trims, delays, ShareBasisOf(ways, bands)).leastShareDb;
}

// Evaluates the whole circuit at each call. To compare trims on the same part values, call WaysAt
// once and pass its ways instead.
double FlatnessObjective::DeviationOf(const circuit::PartValues& values,
                                      const WayTrims& trims) const {
    std::vector<WayPowers> ways;
    WaysAt(values, ways);
    return DeviationOf(ways, trims);
}

// Keeps copies, so neither span need outlive the constructor. Real gains can only scale a cross
// term, so its real part is enough; a delay would have to be in the ways already. targetDb needs
// an entry for each point of ways.
PowerTerms::PowerTerms(std::span<const WayPowers> ways, std::span<const double> targetDb,
                       DeviationMeasure objective)
    : targetDb_(targetDb.begin(), targetDb.end())
    , levels_(ways.size())
    , objective_(objective) {
    terms_.reserve(ways.size());
    for (const WayPowers& p : ways) {
        terms_.push_back({p.power[0], p.power[1], p.power[2], p.cross[0].real(), p.cross[1].real(),
                          p.cross[2].real()});
    }
}

DeviationAndShare PowerTerms::BothOf(const std::array<double, OutputCount>& levelsDb,
                                     const circuit::Polarities& polarities,
                                     const ShareBasis& basis) const {
    // Must come first: it fills levels_ with the sum's levels for these gains, which the share
    // below reads.
    const double deviation = DeviationOf(levelsDb, polarities);
    std::array<double, OutputCount> gain{};
    for (std::size_t w = 0; w < OutputCount; ++w) {
        gain[w] = acoustic::GainOfLevel(levelsDb[w]);
    }
    return {deviation, LeastShareOfLevels(levels_, basis, gain)};
}

// Overwrites levels_ although const, so one object must not be used from two threads at once.
double PowerTerms::DeviationOf(const std::array<double, OutputCount>& levelsDb,
                               const circuit::Polarities& polarities) const {
    std::array<double, OutputCount> g{};
    for (std::size_t w = 0; w < OutputCount; ++w) {
        g[w] = circuit::SignOf(polarities.of[w]) * acoustic::GainOfLevel(levelsDb[w]);
    }
    // In the order of terms_, the 2 standing for a pair and its mirror image. Gains of 1, -0.5 and
    // 1, the mid way reversed, give 1, 0.25, 1, -1, 2 and -1.
    const std::array<double, 6> weight{g[0] * g[0],     g[1] * g[1],     g[2] * g[2],
                                       2 * g[0] * g[1], 2 * g[0] * g[2], 2 * g[1] * g[2]};
    for (std::size_t i = 0; i < terms_.size(); ++i) {
        const auto& t = terms_[i];
        double power = 0;
        for (std::size_t k = 0; k < 6; ++k) {
            power += weight[k] * t[k];
        }
        levels_[i] = LevelDbOfPower(power);
    }
    return DeviationDb(objective_, levels_, targetDb_);
}

} // namespace crossover::optimise
