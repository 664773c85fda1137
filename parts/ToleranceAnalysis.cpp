/*
 * Estimates by Monte Carlo how far part tolerances move a crossover's corner frequencies and the
 * flatness of its summed output. Each run draws its own part values from the seed and the run's
 * number, builds a CrossoverRational from them and reduces it to five figures. SpreadOfRuns
 * gathers those figures over the runs, and ResultOf sets them beside the figures of the unvaried
 * parts. Settings and part values are checked before the first run, and a failed check returns its
 * reason. Runs share no random state, so their order does not matter.
 */
#include "parts/ToleranceAnalysis.h"

#include "circuit/CircuitLimits.h"
#include "circuit/DesignFigures.h"
#include "circuit/HalfPower.h"
#include "parts/RunSpread.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>
#include <optional>
#include <random>

namespace crossover::parts {
namespace {

using circuit::CrossoverRational;
using circuit::Netlist;
using circuit::Output;
using circuit::PartCount;
using circuit::PartKind;

constexpr int SumPoints = 200;
constexpr double SumFromHz = circuit::SumLowestHz, SumToHz = circuit::SumHighestHz;

// Built on the first call and then shared; C++ initialises a local static once even when several
// threads arrive together. Point i lies at the fraction i / 199 of the way in log frequency, so i
// = 0 gives SumFromHz and i = 199 gives SumToHz.
const std::array<double, SumPoints>& SumGrid() {
    static const auto grid = [] {
        std::array<double, SumPoints> f{};
        for (int i = 0; i < SumPoints; ++i) {
            f[i] = SumFromHz * std::pow(SumToHz / SumFromHz, i / (SumPoints - 1.0));
        }
        return f;
    }();
    return grid;
}

// The output's -3 dB points as every command finds them (circuit::HalfPowerPointsOf); NaN for a
// point that does not exist.
circuit::HalfPowerPoints Corners(const CrossoverRational& crossover, Output output,
                                 const circuit::SectionFrequencies& tunedTo) {
    // std::norm is the squared magnitude, hence the factor 10 and not 20: a squared magnitude of
    // 0.5 gives -3.01 dB.
    const auto levelDb = [&](double f) {
        return 10 * std::log10(std::norm(crossover.OutputAt(output, f)));
    };
    return circuit::HalfPowerPointsOf(levelDb, output, tunedTo);
}

// The figures are plain doubles, so a missing point travels as NaN until the isfinite test given
// to SpreadOfRuns drops it from the statistics.
double OrNan(const std::optional<double>& value) {
    return value.value_or(NAN);
}

// SplitMix64's finaliser: spreads (seed, run) over all 64 bits before seeding the engine, so
// that neighbouring runs do not start from neighbouring states.
std::uint64_t Mix(std::uint64_t x) {
    // Unsigned arithmetic wraps modulo 2^64, which the mixing relies on. Each step can be undone,
    // so different inputs never give the same result.
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// Knuth's MMIX linear congruential engine: its sequence is fixed by the C++ standard, and unlike
// std::mt19937_64, whose seeding fills 312 words, it starts a run at no cost. Only the top bits,
// which have the full period, are used.
using Engine = std::linear_congruential_engine<std::uint64_t, 6364136223846793005ULL,
                                               1442695040888963407ULL, 0>;

// u uniform in [-1, 1) from the top 53 bits of one draw: the same on every standard library.
double UniformSymmetric(Engine& engine) {
    // The shift leaves an integer from 0 to 2^53 - 1, which a double holds exactly. Scaling maps
    // it to 0 up to 2 - 2^-52, so after the subtraction -1 can occur and 1 cannot; 2^52 gives 0.
    return static_cast<double>(engine() >> 11) * 0x1.0p-52 - 1.0;
}

} // namespace

base::Checked<MonteCarloSettings> CheckSettings(const MonteCarloSettings& options) {
    using Result = base::Checked<MonteCarloSettings>;
    // Below 1, the factor 1 + t u stays above zero even at u = -1, so a varied part keeps its
    // sign. NaN fails both comparisons and is refused.
    const auto validTolerance = [](double t) { return t >= 0 && t < 1; };
    bool valid =
        validTolerance(options.resistorTolerance) && validTolerance(options.capacitorTolerance);
    for (const auto& own : options.ownTolerance) {
        valid = valid && (!own || validTolerance(*own));
    }
    if (!valid) {
        return Result::Failure("a tolerance must be at least 0 and below 100 %");
    }
    if (options.runs == 0) {
        return Result::Failure("the number of runs must be at least 1");
    }
    return options;
}

circuit::PartValues VariedValues(const circuit::PartValues& values, const MonteCarloSettings& o,
                                 std::size_t run) {
    // Mixing the run before combining it with the seed keeps the two from trading places: with a
    // plain seed ^ run, seed 1 run 2 and seed 2 run 1 would both start from 3.
    Engine engine(Mix(o.seed ^ Mix(run)));
    circuit::PartValues varied = values;
    for (std::size_t i = 0; i < PartCount; ++i) {
        // Op-amps are skipped before the draw and use up no random number. The other parts draw in
        // Netlist order, so reordering the Netlist changes the values that a given seed yields.
        if (Netlist[i].kind == PartKind::OpAmp) {
            continue;
        }
        // A part's own tolerance wins over that of its kind. The draw happens even at t = 0, so
        // changing one tolerance leaves the other parts' draws alone. With t = 0.01 and u = 0.5,
        // 10000 becomes 10050.
        const double t = o.ownTolerance[i].value_or(
            Netlist[i].kind == PartKind::Resistor ? o.resistorTolerance : o.capacitorTolerance);
        varied[i] = values[i] * (1 + t * UniformSymmetric(engine));
    }
    return varied;
}

circuit::StageNetlist VariedStages(const circuit::StageNetlist& stages, const MonteCarloSettings& o,
                                   std::size_t run) {
    // A stream of its own: the run's number mixed with a constant that no crossover's draws use.
    Engine engine(Mix(o.seed ^ Mix(run) ^ 0x5851f42d4c957f2dULL));
    circuit::StageNetlist varied = stages;
    for (circuit::StagePart& p : varied.parts) {
        if (p.kind == PartKind::OpAmp) {
            continue;
        }
        const double t = p.kind == PartKind::Resistor ? o.resistorTolerance : o.capacitorTolerance;
        p.value *= 1 + t * UniformSymmetric(engine);
    }
    return varied;
}

CrossoverFigures MeasureCrossover(const CrossoverRational& crossover,
                                  const circuit::SectionFrequencies& tunedTo) {
    // Starting both at 1, which is 0 dB, keeps the deviation from going negative: a sum that stays
    // above 0 dB leaves lowest at 1, and that side contributes nothing.
    double lowest = 1.0, highest = 1.0; // |sum|^2, from which the worst dB follows
    std::array<circuit::OutputResponse, SumPoints> responses;
    crossover.AtEach(SumGrid(), responses);
    for (const circuit::OutputResponse& r : responses) {
        const double power = std::norm(circuit::SumOf(r, circuit::Polarities::AsWired()));
        lowest = std::min(lowest, power);
        highest = std::max(highest, power);
    }
    const circuit::HalfPowerPoints mid = Corners(crossover, Output::Mid, tunedTo);
    // The larger of the peak's height and the dip's depth: a highest of 1.26 is 1 dB and a lowest
    // of 0.5 is 3.01 dB, so the result is 3.01. A lowest of 0 makes it infinite, which is returned
    // as NaN.
    const double sumDb = 10 * std::max(std::log10(highest), -std::log10(lowest));
    // The order must match the enumerators of Figure, which serve as indices into this array.
    return {OrNan(Corners(crossover, Output::High, tunedTo).lower), OrNan(mid.lower),
            OrNan(mid.upper), OrNan(Corners(crossover, Output::Low, tunedTo).upper),
            std::isfinite(sumDb) ? sumDb : NAN};
}

namespace {

// The figures of the nominal crossover beside their spread over the runs.
ToleranceResult ResultOf(const CrossoverFigures& nominal,
                         const std::array<RunSpread, FigureCount>& spreads, std::size_t runs) {
    ToleranceResult result;
    for (std::size_t k = 0; k < FigureCount; ++k) {
        const RunSpread& s = spreads[k];
        result.figures[k] = {nominal[k], s.percentiles, s.mean, s.standardDeviation,
                             runs - s.counted};
    }
    return result;
}

} // namespace

base::Checked<ToleranceResult> AnalyseTolerances(const circuit::PartValues& values,
                                                 const circuit::SectionFrequencies& tunedTo,
                                                 const MonteCarloSettings& options,
                                                 const circuit::StageNetlist& stages) {
    // Three arguments select the overload without stages, which measures each run once instead of
    // twice.
    if (stages.Empty()) {
        return AnalyseTolerances(values, tunedTo, options);
    }
    if (const auto settings = CheckSettings(options); !settings) {
        return base::Checked<ToleranceResult>::Failure(settings.error());
    }
    if (const auto checked = circuit::CheckValues(values, tunedTo); !checked) {
        return base::Checked<ToleranceResult>::Failure(checked.error());
    }
    constexpr std::size_t Sum = static_cast<std::size_t>(Figure::SumDeviationDb);
    const auto measure = [&](const circuit::PartValues& v, const circuit::StageNetlist& s) {
        // The corners come from the crossover alone; a second model with the stages supplies the
        // sum's deviation, which replaces that one entry.
        CrossoverFigures figures = MeasureCrossover(CrossoverRational(v, options.model), tunedTo);
        figures[Sum] = MeasureCrossover(CrossoverRational(v, options.model, s), tunedTo)[Sum];
        return figures;
    };
    const auto spreads = SpreadOfRuns<FigureCount>(
        options.runs, options.threads,
        [&](std::size_t run) {
            // The same run number feeds both draws, so a run's crossover parts equal those it has
            // without stages.
            return measure(VariedValues(values, options, run), VariedStages(stages, options, run));
        },
        [](double v) { return std::isfinite(v); });
    return ResultOf(measure(values, stages), spreads, options.runs);
}

base::Checked<ToleranceResult> AnalyseTolerances(const circuit::PartValues& values,
                                                 const circuit::SectionFrequencies& tunedTo,
                                                 const MonteCarloSettings& options,
                                                 SpreadLimits limits) {
    if (const auto settings = CheckSettings(options); !settings) {
        return base::Checked<ToleranceResult>::Failure(settings.error());
    }
    if (const auto checked = circuit::CheckValues(values, tunedTo); !checked) {
        return base::Checked<ToleranceResult>::Failure(checked.error());
    }
    const auto measure = [&](std::size_t run) {
        return MeasureCrossover(
            CrossoverRational(VariedValues(values, options, run), options.model), tunedTo);
    };
    const auto spreads = SpreadOfRuns<FigureCount>(
        options.runs, options.threads, measure, [](double v) { return std::isfinite(v); }, limits);
    // The nominal figures come from the unvaried values, measured apart from the runs, so they do
    // not count towards the spread.
    return ResultOf(MeasureCrossover(CrossoverRational(values, options.model), tunedTo), spreads,
                    options.runs);
}

} // namespace crossover::parts
