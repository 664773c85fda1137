#pragma once

#include "parts/Quantile.h"
#include "parts/SharedWork.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <mutex>
#include <optional>
#include <vector>

namespace crossover::parts {

struct Percentiles {
    double p5, p50, p95;
};

// How the percentiles are found without keeping every run, which a million runs would take 40 MB
// and a sort of each figure for. The first pilotRuns runs (rounded up to a block of runs) are
// kept: they are all the runs, or they tell about where each percentile lies. Then every run
// keeps its figures only inside a window around each percentile, and counts those below; a
// percentile whose order statistic lies outside its window, which the windows' width makes rare,
// is found by a second pass over every run that keeps all its values. The percentiles are
// exactly those of all runs' values, whatever the limits. The mean and the standard deviation
// are summed per block of runs, in block order: the same for any number of threads.
struct SpreadLimits {
    std::size_t pilotRuns = 1024;
    // A window's half-width in standard deviations of the pilot's rank of the percentile.
    double windowDeviations = 4;
};

// One figure over the runs: how many runs counted it, its 5th, 50th and 95th percentiles (type 7)
// and its mean and standard deviation over them; NaN where none counted.
struct RunSpread {
    std::size_t counted;
    Percentiles percentiles;
    double mean, standardDeviation;
};

namespace detail {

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
    std::size_t counted = 0;
    std::vector<std::size_t> below; // of each window
    std::vector<double> kept;       // the values inside any window
};

// The windows of one figure around its percentiles from the pilot's sorted values counted: each
// reaches deviations standard deviations of a sample quantile's rank, and two ranks more, on
// either side, so that the order statistics of all runs seldom lie outside; when one does, it is
// looked for again over every value. Without a pilot value, one window holds everything.
inline std::vector<Window> WindowsOf(const std::vector<double>& sortedPilot, bool wholePilot,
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

inline void Count(double v, const std::vector<Window>& windows, Tally& tally) {
    ++tally.counted;
    for (std::size_t w = 0; w < windows.size(); ++w) {
        if (v < windows[w].lowest) {
            ++tally.below[w];
        } else if (v <= windows[w].highest) {
            tally.kept.push_back(v);
        }
    }
}

// The value of rank (from 0) among the values counted, from the sorted kept ones; nothing when it
// lies outside every window.
inline std::optional<double> Ranked(std::size_t rank, const std::vector<Window>& windows,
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

// The sums of one block's counted values' differences from a reference, and of their squares.
struct Sums {
    double sum = 0, squares = 0;
};

} // namespace detail

// The spread of each of N figures over runs [0, runs): measure(run) gives a run's figures, the
// same for the same run on any thread; counts(value) says whether a value counts (one that does
// not is a missing figure). measure runs on threads threads (0: every processor), about once a
// run, twice for a figure whose percentile falls outside its window.
template <std::size_t N, class Measure, class Counts>
std::array<RunSpread, N> SpreadOfRuns(std::size_t runs, unsigned threads, const Measure& measure,
                                      const Counts& counts, SpreadLimits limits = {}) {
    using namespace detail;
    using Figures = std::array<double, N>;
    // The pilot: the first runs, kept whole; every run when there are few.
    const std::size_t pilot = std::min(
        runs, std::max<std::size_t>(1, (limits.pilotRuns + BlockRuns - 1) / BlockRuns) * BlockRuns);
    std::vector<Figures> pilotFigures(pilot);
    // In chunks smaller than a block: the pilot is a few blocks, and every thread waits for it.
    ShareOutChunks(pilot, BlockRuns / 4, threads, [&](ChunkQueue& queue) {
        while (const auto chunk = queue.Next()) {
            for (std::size_t run = chunk->first; run < chunk->second; ++run) {
                pilotFigures[run] = measure(run);
            }
        }
    });
    std::array<std::vector<Window>, N> windows;
    std::array<double, N> reference{}; // the pilot's lowest value counted, or 0
    for (std::size_t k = 0; k < N; ++k) {
        std::vector<double> sorted;
        for (const Figures& f : pilotFigures) {
            if (counts(f[k])) {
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
    std::vector<std::array<Sums, N>> blockSums(blocks);
    std::array<Tally, N> tallies;
    const auto pass = [&](const std::array<bool, N>& wanted, bool sums) {
        for (std::size_t k = 0; k < N; ++k) {
            if (wanted[k]) {
                tallies[k] = Tally{0, std::vector<std::size_t>(windows[k].size()), {}};
                // Room for the share of the pilot's values inside the windows, and a tenth more,
                // so that the values kept are not copied as they grow.
                std::size_t inside = 0;
                for (const Figures& f : pilotFigures) {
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
        // A block at a time to whichever thread is free: on a machine that other programs load,
        // a thread held up leaves the blocks it has not taken to the others.
        ShareOutChunks(blocks, 1, threads, [&](ChunkQueue& queue) {
            std::array<Tally, N> local;
            for (std::size_t k = 0; k < N; ++k) {
                local[k].below.resize(windows[k].size());
            }
            const auto flush = [&] {
                const std::lock_guard lock(guard);
                for (std::size_t k = 0; k < N; ++k) {
                    if (!wanted[k]) {
                        continue;
                    }
                    tallies[k].counted += local[k].counted;
                    for (std::size_t w = 0; w < windows[k].size(); ++w) {
                        tallies[k].below[w] += local[k].below[w];
                        local[k].below[w] = 0;
                    }
                    tallies[k].kept.insert(tallies[k].kept.end(), local[k].kept.begin(),
                                           local[k].kept.end());
                    local[k].counted = 0;
                    local[k].kept.clear();
                }
            };
            for (std::size_t taken = 1; const auto chunk = queue.Next(); ++taken) {
                const std::size_t block = chunk->first;
                std::array<Sums, N> blockSum{};
                for (std::size_t run = block * BlockRuns;
                     run < std::min(runs, (block + 1) * BlockRuns); ++run) {
                    const Figures f = run < pilot ? pilotFigures[run] : measure(run);
                    for (std::size_t k = 0; k < N; ++k) {
                        if (!counts(f[k])) {
                            continue;
                        }
                        if (wanted[k]) {
                            Count(f[k], windows[k], local[k]);
                        }
                        if (sums) {
                            const double d = f[k] - reference[k];
                            blockSum[k].sum += d;
                            blockSum[k].squares += d * d;
                        }
                    }
                }
                if (sums) {
                    blockSums[block] = blockSum;
                }
                if (taken % 64 == 0) {
                    flush();
                }
            }
            flush();
        });
    };
    std::array<bool, N> every{};
    every.fill(true);
    pass(every, true);

    std::array<RunSpread, N> result;
    std::array<bool, N> again{};
    const auto resolve = [&](std::size_t k) {
        Tally& t = tallies[k];
        std::sort(t.kept.begin(), t.kept.end());
        RunSpread& spread = result[k];
        spread = {t.counted, {NAN, NAN, NAN}, NAN, NAN};
        if (t.counted == 0) {
            return true;
        }
        std::array<double, 3> at{};
        constexpr std::array<double, 3> Wanted{0.05, 0.5, 0.95};
        for (std::size_t q = 0; q < Wanted.size(); ++q) {
            const QuantilePosition position(t.counted, Wanted[q]);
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
        const auto n = static_cast<double>(t.counted);
        spread.mean = reference[k] + total.sum / n;
        spread.standardDeviation =
            t.counted > 1
                ? std::sqrt(std::max(0.0, (total.squares - total.sum * total.sum / n) / (n - 1)))
                : 0.0;
        return true;
    };
    ShareOut(N, threads, [&](std::size_t first, std::size_t last) {
        for (std::size_t k = first; k < last; ++k) {
            again[k] = !resolve(k);
            if (again[k]) {
                windows[k] = {{-INFINITY, INFINITY}};
            }
        }
    });
    if (std::any_of(again.begin(), again.end(), [](bool b) { return b; })) {
        pass(again, false);
        for (std::size_t k = 0; k < N; ++k) {
            if (again[k]) {
                resolve(k);
            }
        }
    }
    return result;
}

} // namespace crossover::parts
