#include "parts/ToleranceAnalysis.h"

#include "circuit/CircuitLimits.h"
#include "circuit/DesignFigures.h"
#include "circuit/HalfPower.h"
#include "parts/Quantile.h"
#include "parts/SharedWork.h"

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
    const auto levelDb = [&](double f) {
        return 10 * std::log10(std::norm(crossover.OutputAt(output, f)));
    };
    return circuit::HalfPowerPointsOf(levelDb, output, tunedTo);
}

double OrNan(const std::optional<double>& value) {
    return value.value_or(NAN);
}

// SplitMix64's finaliser: spreads (seed, run) over all 64 bits before seeding the engine, so
// that neighbouring runs do not start from neighbouring states.
std::uint64_t Mix(std::uint64_t x) {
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
    return static_cast<double>(engine() >> 11) * 0x1.0p-52 - 1.0;
}

// Runs counted together: the partial sums of the mean are taken per block of runs, fixed by the
// run numbers, and added in block order, so that they do not depend on how the runs are shared
// out over the threads.
constexpr std::size_t BlockRuns = 32;

// Ranges of values kept for a figure: the runs' values there are kept, those below counted.
struct Window {
    double lowest, highest;
};

// What runs told of one figure.
struct Tally {
    std::size_t finite = 0;
    std::vector<std::size_t> below; // of each window
    std::vector<double> kept;       // the values inside any window
};

// The windows of one figure around its percentiles from the pilot's sorted finite values: each
// reaches deviations standard deviations of a sample quantile's rank, and two ranks more, on
// either side, so that the order statistics of all runs seldom lie outside; when one does, it is
// looked for again over every value. Without a pilot value, one window holds everything.
std::vector<Window> WindowsOf(const std::vector<double>& sortedPilot, bool wholePilot,
                              double deviations) {
    constexpr std::array<double, 3> Wanted{0.05, 0.5, 0.95};
    if (wholePilot || sortedPilot.empty()) {
        return {{-INFINITY, INFINITY}};
    }
    const auto m = static_cast<double>(sortedPilot.size());
    const std::size_t last = sortedPilot.size() - 1;
    std::vector<Window> windows;
    for (const double p : Wanted) {
        const double margin = deviations * std::sqrt(p * (1 - p) * m) + 2;
        const double at = p * (m - 1);
        const double low = std::floor(at - margin), high = std::ceil(at + margin);
        const Window w{low <= 0 ? -INFINITY : sortedPilot[static_cast<std::size_t>(low)],
                       high >= static_cast<double>(last)
                           ? INFINITY
                           : sortedPilot[static_cast<std::size_t>(high)]};
        if (!windows.empty() && w.lowest <= windows.back().highest) {
            windows.back().highest = std::max(windows.back().highest, w.highest);
        } else {
            windows.push_back(w);
        }
    }
    return windows;
}

void Count(double v, const std::vector<Window>& windows, Tally& tally) {
    if (!std::isfinite(v)) {
        return;
    }
    ++tally.finite;
    for (std::size_t w = 0; w < windows.size(); ++w) {
        if (v < windows[w].lowest) {
            ++tally.below[w];
        } else if (v <= windows[w].highest) {
            tally.kept.push_back(v);
        }
    }
}

// The value of rank (from 0) among the finite values, from the sorted kept ones; nothing when it
// lies outside every window.
std::optional<double> Ranked(std::size_t rank, const std::vector<Window>& windows,
                             const Tally& tally) {
    for (std::size_t w = 0; w < windows.size(); ++w) {
        const auto from = std::lower_bound(tally.kept.begin(), tally.kept.end(), windows[w].lowest);
        const auto to = std::upper_bound(from, tally.kept.end(), windows[w].highest);
        if (rank >= tally.below[w] && rank - tally.below[w] < static_cast<std::size_t>(to - from)) {
            return from[static_cast<std::ptrdiff_t>(rank - tally.below[w])];
        }
    }
    return std::nullopt;
}

// The sums of one block's finite values' differences from a reference, and of their squares.
struct Sums {
    double sum = 0, squares = 0;
};

} // namespace

circuit::Checked<MonteCarloSettings> CheckSettings(const MonteCarloSettings& options) {
    using Result = circuit::Checked<MonteCarloSettings>;
    const auto validTolerance = [](double t) { return t >= 0 && t < 1; };
    if (!validTolerance(options.resistorTolerance) || !validTolerance(options.capacitorTolerance)) {
        return Result::Failure("a tolerance must be at least 0 and below 100 %");
    }
    if (options.runs == 0) {
        return Result::Failure("the number of runs must be at least 1");
    }
    return options;
}

circuit::PartValues VariedValues(const circuit::PartValues& values, const MonteCarloSettings& o,
                                 std::size_t run) {
    Engine engine(Mix(o.seed ^ Mix(run)));
    circuit::PartValues varied = values;
    for (std::size_t i = 0; i < PartCount; ++i) {
        if (Netlist[i].kind == PartKind::OpAmp) {
            continue;
        }
        const double t =
            Netlist[i].kind == PartKind::Resistor ? o.resistorTolerance : o.capacitorTolerance;
        varied[i] = values[i] * (1 + t * UniformSymmetric(engine));
    }
    return varied;
}

CrossoverFigures MeasureCrossover(const CrossoverRational& crossover,
                                  const circuit::SectionFrequencies& tunedTo) {
    double lowest = 1.0, highest = 1.0; // |sum|^2, from which the worst dB follows
    std::array<circuit::OutputResponse, SumPoints> responses;
    crossover.AtEach(SumGrid(), responses);
    for (const circuit::OutputResponse& r : responses) {
        const double power = std::norm(circuit::SumOf(r, circuit::Polarities::AsWired()));
        lowest = std::min(lowest, power);
        highest = std::max(highest, power);
    }
    const circuit::HalfPowerPoints mid = Corners(crossover, Output::Mid, tunedTo);
    const double sumDb = 10 * std::max(std::log10(highest), -std::log10(lowest));
    return {OrNan(Corners(crossover, Output::High, tunedTo).lower), OrNan(mid.lower),
            OrNan(mid.upper), OrNan(Corners(crossover, Output::Low, tunedTo).upper),
            std::isfinite(sumDb) ? sumDb : NAN};
}

circuit::Checked<ToleranceResult> AnalyseTolerances(const circuit::PartValues& values,
                                                    const circuit::SectionFrequencies& tunedTo,
                                                    const MonteCarloSettings& options,
                                                    SpreadLimits limits) {
    if (const auto settings = CheckSettings(options); !settings) {
        return circuit::Checked<ToleranceResult>::Failure(settings.error());
    }
    if (const auto checked = circuit::CheckValues(values, tunedTo); !checked) {
        return circuit::Checked<ToleranceResult>::Failure(checked.error());
    }
    // The pilot: the first runs, kept whole; every run when there are few.
    const std::size_t runs = options.runs;
    const std::size_t pilot = std::min(
        runs, std::max<std::size_t>(1, (limits.pilotRuns + BlockRuns - 1) / BlockRuns) * BlockRuns);
    const auto measure = [&](std::size_t run) {
        return MeasureCrossover(
            CrossoverRational(VariedValues(values, options, run), options.model), tunedTo);
    };
    std::vector<CrossoverFigures> pilotFigures(pilot);
    ShareOut((pilot + BlockRuns - 1) / BlockRuns, options.threads,
             [&](std::size_t first, std::size_t last) {
                 for (std::size_t run = first * BlockRuns; run < std::min(pilot, last * BlockRuns);
                      ++run) {
                     pilotFigures[run] = measure(run);
                 }
             });
    std::array<std::vector<Window>, FigureCount> windows;
    std::array<double, FigureCount> reference{}; // the pilot's lowest finite value, or 0
    for (std::size_t k = 0; k < FigureCount; ++k) {
        std::vector<double> sorted;
        for (const CrossoverFigures& f : pilotFigures) {
            if (std::isfinite(f[k])) {
                sorted.push_back(f[k]);
            }
        }
        std::sort(sorted.begin(), sorted.end());
        windows[k] = WindowsOf(sorted, pilot == runs, limits.windowDeviations);
        reference[k] = sorted.empty() ? 0.0 : sorted.front();
    }

    // Every run's figures counted into its windows; the sums per block. A figure whose order
    // statistics fall outside its windows is counted again over windows that hold every value.
    const std::size_t blocks = (runs + BlockRuns - 1) / BlockRuns;
    std::vector<std::array<Sums, FigureCount>> blockSums(blocks);
    std::array<Tally, FigureCount> tallies;
    const auto pass = [&](const std::array<bool, FigureCount>& wanted, bool sums) {
        for (std::size_t k = 0; k < FigureCount; ++k) {
            if (wanted[k]) {
                tallies[k] = Tally{0, std::vector<std::size_t>(windows[k].size()), {}};
                // Room for the share of the pilot's values inside the windows, and a tenth more,
                // so that the values kept are not copied as they grow.
                std::size_t inside = 0;
                for (const CrossoverFigures& f : pilotFigures) {
                    for (const Window& w : windows[k]) {
                        inside += f[k] >= w.lowest && f[k] <= w.highest;
                    }
                }
                const double share = static_cast<double>(inside) / static_cast<double>(pilot);
                tallies[k].kept.reserve(static_cast<std::size_t>(std::min(1.0, share * 1.1 + 0.01) *
                                                                 static_cast<double>(runs)));
            }
        }
        std::mutex guard;
        ShareOut(blocks, options.threads, [&](std::size_t first, std::size_t last) {
            std::array<Tally, FigureCount> local;
            for (std::size_t k = 0; k < FigureCount; ++k) {
                local[k].below.resize(windows[k].size());
            }
            const auto flush = [&] {
                const std::lock_guard lock(guard);
                for (std::size_t k = 0; k < FigureCount; ++k) {
                    if (!wanted[k]) {
                        continue;
                    }
                    tallies[k].finite += local[k].finite;
                    for (std::size_t w = 0; w < windows[k].size(); ++w) {
                        tallies[k].below[w] += local[k].below[w];
                        local[k].below[w] = 0;
                    }
                    tallies[k].kept.insert(tallies[k].kept.end(), local[k].kept.begin(),
                                           local[k].kept.end());
                    local[k].finite = 0;
                    local[k].kept.clear();
                }
            };
            for (std::size_t block = first; block < last; ++block) {
                std::array<Sums, FigureCount> blockSum{};
                for (std::size_t run = block * BlockRuns;
                     run < std::min(runs, (block + 1) * BlockRuns); ++run) {
                    const CrossoverFigures f = run < pilot ? pilotFigures[run] : measure(run);
                    for (std::size_t k = 0; k < FigureCount; ++k) {
                        if (wanted[k]) {
                            Count(f[k], windows[k], local[k]);
                        }
                        if (sums && std::isfinite(f[k])) {
                            const double d = f[k] - reference[k];
                            blockSum[k].sum += d;
                            blockSum[k].squares += d * d;
                        }
                    }
                }
                if (sums) {
                    blockSums[block] = blockSum;
                }
                if (block % 64 == 63) {
                    flush();
                }
            }
            flush();
        });
    };
    pass({true, true, true, true, true}, true);

    const CrossoverFigures nominal =
        MeasureCrossover(CrossoverRational(values, options.model), tunedTo);
    ToleranceResult result;
    std::array<bool, FigureCount> again{};
    const auto resolve = [&](std::size_t k) {
        Tally& t = tallies[k];
        std::sort(t.kept.begin(), t.kept.end());
        FigureSpread& spread = result.figures[k];
        spread = {nominal[k], {NAN, NAN, NAN}, NAN, NAN, runs - t.finite};
        if (t.finite == 0) {
            return true;
        }
        std::array<double, 3> at{};
        constexpr std::array<double, 3> Wanted{0.05, 0.5, 0.95};
        for (std::size_t q = 0; q < Wanted.size(); ++q) {
            const QuantilePosition position(t.finite, Wanted[q]);
            const auto low = Ranked(position.below, windows[k], t);
            const auto high = Ranked(position.above, windows[k], t);
            if (!low || !high) {
                return false;
            }
            at[q] = position.Between(*low, *high);
        }
        spread.percentiles = {at[0], at[1], at[2]};
        Sums total;
        for (const auto& b : blockSums) {
            total.sum += b[k].sum;
            total.squares += b[k].squares;
        }
        const auto n = static_cast<double>(t.finite);
        spread.mean = reference[k] + total.sum / n;
        spread.standardDeviation =
            t.finite > 1
                ? std::sqrt(std::max(0.0, (total.squares - total.sum * total.sum / n) / (n - 1)))
                : 0.0;
        return true;
    };
    ShareOut(FigureCount, options.threads, [&](std::size_t first, std::size_t last) {
        for (std::size_t k = first; k < last; ++k) {
            again[k] = !resolve(k);
            if (again[k]) {
                windows[k] = {{-INFINITY, INFINITY}};
            }
        }
    });
    if (std::any_of(again.begin(), again.end(), [](bool b) { return b; })) {
        pass(again, false);
        for (std::size_t k = 0; k < FigureCount; ++k) {
            if (again[k]) {
                resolve(k);
            }
        }
    }
    return result;
}

} // namespace crossover::parts
