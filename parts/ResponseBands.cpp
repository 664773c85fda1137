#include "parts/ResponseBands.h"

#include "circuit/CircuitLimits.h"
#include "circuit/CrossoverTransfer.h"
#include "circuit/DesignFigures.h"
#include "parts/Quantile.h"
#include "parts/SharedWork.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <numbers>
#include <optional>

namespace crossover::parts {
namespace {

using circuit::Complex;
using circuit::CrossoverRational;

// Values of one run per trace and frequency: the power, and the phase's difference from the
// nominal one.
constexpr std::size_t Quantities = 2;
// A safety net: each pass shrinks every window by a factor of about bins, so that even the
// 2^64 doubles take a dozen.
constexpr int MostPasses = 100;

// The response's traces in the order of the bands: the outputs, then the sum.
std::array<Complex, BandTraceCount> TracesOf(const circuit::OutputResponse& response,
                                             const circuit::Polarities& polarities) {
    std::array<Complex, BandTraceCount> traces{};
    for (std::size_t o = 0; o < circuit::OutputCount; ++o) {
        traces[o] = response.outputs[o];
    }
    traces[SumTrace] = circuit::SumOf(response, polarities);
    return traces;
}

double DbOfPower(double power) {
    return 10 * std::log10(power);
}

// A key that rises with the argument of z over (-180, 180] degrees, for a division where the
// argument costs an arctangent: the runs' phases are ordered by their keys, and only the order
// statistics found are turned into degrees (DegreesOfKey), within 1e-12 degree of the argument.
// t, in [-1, 1], is where z points on the diamond |x| + |y| = 1 on the side x >= 0; the two
// quarters of x < 0 continue it beyond 1 and below -1.
double PhaseKey(Complex z) {
    const double x = z.real(), y = z.imag();
    if (x == 0 && y == 0) {
        return 0; // as the argument of 0
    }
    const double t = y / (std::abs(x) + std::abs(y));
    if (x >= 0) {
        return t;
    }
    return y >= 0 ? 2 - t : -2 - t;
}

double DegreesOfKey(double key) {
    constexpr double Degrees = 180 / std::numbers::pi;
    if (key > 1) {
        const double t = 2 - key;
        return std::atan2(t, -(1 - t)) * Degrees;
    }
    if (key < -1) {
        const double t = -2 - key;
        return std::atan2(t, -(1 + t)) * Degrees;
    }
    return std::atan2(key, 1 - std::abs(key)) * Degrees;
}

// Doubles in order as unsigned integers, so that the doubles between two can be searched.
std::uint64_t KeyOf(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    return bits >> 63 ? ~bits : bits | (std::uint64_t{1} << 63);
}

double ValueOf(std::uint64_t key) {
    return std::bit_cast<double>(key >> 63 ? key & ~(std::uint64_t{1} << 63) : ~key);
}

// Run number run's crossover: its sections' parts drawn as the tolerance figures' are, and the
// stages' parts, if any, on their own stream, as there too.
CrossoverRational CrossoverOfRun(const circuit::PartValues& values,
                                 const circuit::StageNetlist& stages,
                                 const MonteCarloSettings& options, std::size_t run) {
    return CrossoverRational(VariedValues(values, options, run), options.model,
                             VariedStages(stages, options, run));
}

// Some runs' values side by side: series[s * Block + r] holds series s of the block's run r,
// where series (i * BandTraceCount + t) * Quantities + q is quantity q of trace t at
// frequencies[i]; so that each series' values of the block lie together for the searches. Each
// thread has its own, with the buffers of one block.
constexpr std::size_t Block = RunsPerBlock;

class BlockEvaluator {
public:
    BlockEvaluator(const circuit::PartValues& values, const circuit::StageNetlist& stages,
                   std::span<const double> frequencies, const circuit::Polarities& polarities,
                   const MonteCarloSettings& options,
                   const std::vector<std::array<Complex, BandTraceCount>>& reference)
        : values_(values)
        , stages_(stages)
        , frequencies_(frequencies)
        , polarities_(polarities)
        , options_(options)
        , reference_(reference)
        , responses_(frequencies.size())
        , series_(frequencies.size() * BandTraceCount * Quantities * Block) {}

    // Runs first to first + count (at most Block).
    const std::vector<double>& Of(std::size_t first, std::size_t count) {
        for (std::size_t r = 0; r < count; ++r) {
            CrossoverOfRun(values_, stages_, options_, first + r).AtEach(frequencies_, responses_);
            double* out = series_.data() + r;
            for (std::size_t i = 0; i < frequencies_.size(); ++i) {
                const auto traces = TracesOf(responses_[i], polarities_);
                for (std::size_t t = 0; t < BandTraceCount; ++t) {
                    out[0] = std::norm(traces[t]);
                    // The argument of the quotient, without dividing: the wrapped difference.
                    out[Block] = PhaseKey(traces[t] * std::conj(reference_[i][t]));
                    out += Quantities * Block;
                }
            }
        }
        return series_;
    }

private:
    const circuit::PartValues& values_;
    const circuit::StageNetlist& stages_;
    std::span<const double> frequencies_;
    const circuit::Polarities& polarities_;
    const MonteCarloSettings& options_;
    const std::vector<std::array<Complex, BandTraceCount>>& reference_;
    std::vector<circuit::OutputResponse> responses_;
    std::vector<double> series_;
};

// The search for one order statistic of one series. Once settled, the values from lowest to
// highest, both included, hold it, and below of the runs' values lie under lowest. Before, the
// window is a guess from the first runs (bracketed): the next pass counts what lies outside.
struct Search {
    std::size_t series;
    std::size_t rank;
    double percentile;
    double lowest = 0, highest = 0;
    std::size_t below = 0, inside = 0;
    bool bracketed = false;
    bool found = false;
    double value = 0;
    // This pass's work: counting into bins (from slot), or keeping the values (in slot).
    bool keeping = false;
    std::size_t slot = 0;
    double scale = 0;

    std::size_t BinOf(double v, std::size_t bins) const {
        const double at = (v - lowest) * scale; // at least 0 inside the window
        return at >= static_cast<double>(bins - 1) ? bins - 1 : static_cast<std::size_t>(at);
    }
    bool SameWindow(const Search& other) const {
        return series == other.series && lowest == other.lowest && highest == other.highest &&
               keeping == other.keeping && bracketed == other.bracketed;
    }
};

// What a pass saw outside a bracketed search's window.
struct Outside {
    std::size_t below = 0, above = 0;
    double lowestBelow = INFINITY, highestBelow = -INFINITY;
    double lowestAbove = INFINITY, highestAbove = -INFINITY;

    void Add(const Outside& other) {
        below += other.below;
        above += other.above;
        lowestBelow = std::min(lowestBelow, other.lowestBelow);
        highestBelow = std::max(highestBelow, other.highestBelow);
        lowestAbove = std::min(lowestAbove, other.lowestAbove);
        highestAbove = std::max(highestAbove, other.highestAbove);
    }
};

// How many of the n values lie in [from, to], counted without a branch in a loop that the
// compiler turns into vector instructions, also for the wider vector units where the processor
// has them (as the rational functions' kernel; g++ builds for x86-64).
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) &&                             \
    !defined(__SANITIZE_ADDRESS__)
[[gnu::target_clones("avx512f", "avx2", "default")]]
#endif
std::size_t
InsideCount(const double* values, std::size_t n, double from, double to) {
    std::size_t inside = 0;
    for (std::size_t i = 0; i < n; ++i) {
        inside += static_cast<std::size_t>((values[i] >= from) & (values[i] <= to));
    }
    return inside;
}

// The lowest value of the window whose bin is at least bin, or the highest whose bin is at most
// bin: the bins rise with the value, so a bisection over the doubles between finds them.
double EdgeOf(const Search& s, std::size_t bin, std::size_t bins, bool lowEdge) {
    std::uint64_t low = KeyOf(s.lowest), high = KeyOf(s.highest);
    while (low < high) {
        const std::uint64_t middle = lowEdge ? low + (high - low) / 2 : high - (high - low) / 2;
        const std::size_t at = s.BinOf(ValueOf(middle), bins);
        if (lowEdge) {
            (at >= bin ? high : low) = at >= bin ? middle : middle + 1;
        } else {
            (at <= bin ? low : high) = at <= bin ? middle : middle - 1;
        }
    }
    return ValueOf(low);
}

} // namespace

base::Checked<ResponseBands>
AnalyseResponseBands(const circuit::PartValues& values, std::span<const double> frequencies,
                     const circuit::Polarities& polarities, const MonteCarloSettings& options,
                     SelectionLimits limits, const RunControl& control) {
    return AnalyseResponseBands(values, circuit::StageNetlist{}, frequencies, polarities, options,
                                limits, control);
}

base::Checked<ResponseBands>
AnalyseResponseBands(const circuit::PartValues& values, const circuit::StageNetlist& stages,
                     std::span<const double> frequencies, const circuit::Polarities& polarities,
                     const MonteCarloSettings& options, SelectionLimits limits,
                     const RunControl& control) {
    if (const auto settings = CheckSettings(options); !settings) {
        return base::Checked<ResponseBands>::Failure(settings.error());
    }
    if (const auto checked = circuit::CheckFrequencies(frequencies); !checked) {
        return base::Checked<ResponseBands>::Failure(checked.error());
    }
    const std::size_t bins = std::max<std::size_t>(limits.bins, 2);
    const std::size_t runs = options.runs;
    const std::size_t seriesCount = frequencies.size() * BandTraceCount * Quantities;
    const auto failure = [](const char* why) {
        return base::Checked<ResponseBands>::Failure(std::string("the band cannot be computed: ") +
                                                     why);
    };
    const auto cancelled = [] {
        return base::Checked<ResponseBands>::Failure(std::string(CancelledReason));
    };
    const auto expect = [&](std::size_t count) {
        if (control.progress != nullptr) {
            control.progress->Expect(count);
        }
    };

    std::vector<std::array<Complex, BandTraceCount>> reference(frequencies.size());
    {
        const CrossoverRational nominal(values, options.model, stages);
        std::vector<circuit::OutputResponse> responses(frequencies.size());
        nominal.AtEach(frequencies, responses);
        for (std::size_t i = 0; i < frequencies.size(); ++i) {
            reference[i] = TracesOf(responses[i], polarities);
        }
    }
    // The first count runs once, a block at a time to whichever thread is free (so that a
    // thread that the machine holds up leaves its blocks to the others); visit(state, block's
    // values, first run of the block, runs in it) into the thread's own state, which merge then
    // adds to the whole under a lock. Each thread looks for a stop between blocks, and leaves
    // the runs unfinished on one: the caller then gives up what the runs were for.
    const auto eachRun = [&](std::size_t count, const auto& fresh, const auto& visit,
                             const auto& merge) {
        std::mutex guard;
        ShareOutChunks(count, Block, options.threads, [&](ChunkQueue& queue) {
            BlockEvaluator evaluate(values, stages, frequencies, polarities, options, reference);
            auto state = fresh();
            while (!control.stop.stop_requested()) {
                const auto chunk = queue.Next();
                if (!chunk) {
                    break;
                }
                const std::size_t n = chunk->second - chunk->first;
                visit(state, evaluate.Of(chunk->first, n), chunk->first, n);
                if (control.progress != nullptr) {
                    control.progress->Done(n);
                }
            }
            const std::lock_guard lock(guard);
            merge(state);
        });
    };

    // The first runs, kept whole: every percentile when there are no more, else a guess of
    // where each order statistic lies.
    const std::size_t pilotRuns = std::min(runs, std::max<std::size_t>(limits.pilotRuns, 1));
    // The pilot, and the first pass over every run that a pilot of fewer runs than all needs;
    // each pass after it is expected as it begins.
    expect(pilotRuns == runs ? runs : pilotRuns + runs);
    std::vector<double> pilot(seriesCount * pilotRuns);
    struct None {};
    eachRun(
        pilotRuns, [] { return None{}; },
        [&](None&, const std::vector<double>& v, std::size_t first, std::size_t count) {
            for (std::size_t s = 0; s < seriesCount; ++s) {
                std::copy_n(v.data() + s * Block, count, pilot.data() + s * pilotRuns + first);
            }
        },
        [](None) {});
    if (control.stop.stop_requested()) {
        return cancelled();
    }
    for (const double v : pilot) {
        if (!std::isfinite(v)) {
            return failure("a run's response is not a finite number");
        }
    }

    const QuantilePosition low(runs, BandLowPercentile), high(runs, BandHighPercentile);
    const std::array<std::size_t, 4> ranks{low.below, low.above, high.below, high.above};
    const std::array<double, 4> percentiles{BandLowPercentile, BandLowPercentile,
                                            BandHighPercentile, BandHighPercentile};
    std::vector<Search> searches;
    searches.reserve(seriesCount * ranks.size());
    ShareOut(seriesCount, options.threads, [&](std::size_t from, std::size_t to) {
        for (std::size_t s = from; s < to; ++s) {
            const auto first = pilot.begin() + static_cast<std::ptrdiff_t>(s * pilotRuns);
            std::sort(first, first + static_cast<std::ptrdiff_t>(pilotRuns));
        }
    });
    for (std::size_t s = 0; s < seriesCount; ++s) {
        const auto first = pilot.begin() + static_cast<std::ptrdiff_t>(s * pilotRuns);
        for (std::size_t j = 0; j < ranks.size(); ++j) {
            Search search{.series = s, .rank = ranks[j], .percentile = percentiles[j]};
            if (pilotRuns == runs) {
                search.found = true;
                search.value = first[static_cast<std::ptrdiff_t>(ranks[j])];
            } else {
                // The percentile among the first runs, give or take four standard deviations of
                // a sample quantile's rank: outside it one percentile in 30,000 needs a pass more.
                const double n = static_cast<double>(pilotRuns);
                const double p = search.percentile;
                const double centre = p * (n - 1);
                const double spread = 4 * std::sqrt(n * p * (1 - p)) + 2;
                const auto from =
                    static_cast<std::size_t>(std::max(0.0, std::floor(centre - spread)));
                const auto to =
                    static_cast<std::size_t>(std::min(n - 1, std::ceil(centre + spread)));
                search.lowest = first[static_cast<std::ptrdiff_t>(from)];
                search.highest = first[static_cast<std::ptrdiff_t>(to)];
                search.bracketed = true;
                search.inside = (to - from + 1) * runs / pilotRuns; // expected
            }
            searches.push_back(search);
        }
    }
    pilot = {};
    // The same order statistic of a series twice (a percentile on a rank) is searched for once.
    const auto resultOf = [&](std::size_t s, std::size_t rank) {
        for (std::size_t k = s * ranks.size(); k < (s + 1) * ranks.size(); ++k) {
            if (searches[k].rank == rank) {
                return searches[k].value;
            }
        }
        return 0.0;
    };

    for (int pass = 0;; ++pass) {
        std::vector<std::size_t> open; // the searches not yet done, in order of series
        std::size_t binCount = 0, keptCount = 0;
        for (std::size_t k = 0; k < searches.size(); ++k) {
            Search& search = searches[k];
            const std::size_t j = k % ranks.size();
            const bool repeated =
                std::find(ranks.begin(), ranks.begin() + static_cast<std::ptrdiff_t>(j),
                          search.rank) != ranks.begin() + static_cast<std::ptrdiff_t>(j);
            if (search.found || repeated) {
                continue;
            }
            search.keeping = search.inside <= limits.collectAtMost;
            const double width = search.highest - search.lowest;
            search.scale = width == 0             ? 0
                           : std::isfinite(width) ? static_cast<double>(bins) / width
                                                  : static_cast<double>(bins) / 2 /
                                                        (search.highest / 2 - search.lowest / 2);
            // Two order statistics in the same window (a percentile between neighbours) share
            // its counts.
            if (!open.empty() && searches[open.back()].SameWindow(search)) {
                search.slot = searches[open.back()].slot;
            } else if (search.keeping) {
                search.slot = keptCount++;
            } else {
                search.slot = binCount;
                binCount += bins;
            }
            open.push_back(k);
        }
        if (open.empty()) {
            break;
        }
        if (pass == MostPasses) {
            return failure("the percentiles did not settle");
        }
        if (pass > 0) {
            expect(runs);
        }
        struct PassCounts {
            std::vector<std::uint32_t> bins;
            std::vector<std::vector<double>> kept;
            std::vector<Outside> outside; // of each open search
        };
        const auto freshCounts = [&] {
            return PassCounts{std::vector<std::uint32_t>(binCount),
                              std::vector<std::vector<double>>(keptCount),
                              std::vector<Outside>(open.size())};
        };
        PassCounts whole = freshCounts();
        std::vector<PassCounts> parts; // each thread's
        eachRun(
            runs, freshCounts,
            [&](PassCounts& counts, const std::vector<double>& v, std::size_t, std::size_t count) {
                for (std::size_t o = 0; o < open.size(); ++o) {
                    const Search& search = searches[open[o]];
                    if (o > 0 && search.slot == searches[open[o - 1]].slot &&
                        search.SameWindow(searches[open[o - 1]])) {
                        continue; // counted with the one before
                    }
                    const double* series = v.data() + search.series * Block;
                    const double from = search.lowest, to = search.highest;
                    // Without branches, which the values near a window's edges would mislead:
                    // a value on the other side counts nothing and leaves each extreme as it is.
                    if (search.bracketed) {
                        Outside& outside = counts.outside[o];
                        std::size_t below = 0, above = 0;
                        double lowestBelow = outside.lowestBelow;
                        double highestBelow = outside.highestBelow;
                        double lowestAbove = outside.lowestAbove;
                        double highestAbove = outside.highestAbove;
                        for (std::size_t r = 0; r < count; ++r) {
                            const double v = series[r];
                            const bool isBelow = v<from, isAbove = v> to;
                            below += isBelow;
                            above += isAbove;
                            lowestBelow = std::min(lowestBelow, isBelow ? v : INFINITY);
                            highestBelow = std::max(highestBelow, isBelow ? v : -INFINITY);
                            lowestAbove = std::min(lowestAbove, isAbove ? v : INFINITY);
                            highestAbove = std::max(highestAbove, isAbove ? v : -INFINITY);
                        }
                        outside.below += below;
                        outside.above += above;
                        outside.lowestBelow = lowestBelow;
                        outside.highestBelow = highestBelow;
                        outside.lowestAbove = lowestAbove;
                        outside.highestAbove = highestAbove;
                    }
                    // Most windows, narrowed by a pass, hold none of a block's values: a count
                    // without branches tells, where the loops below test every value.
                    if (InsideCount(series, count, from, to) == 0) {
                        continue;
                    }
                    if (search.keeping) {
                        std::vector<double>& kept = counts.kept[search.slot];
                        for (std::size_t r = 0; r < count; ++r) {
                            if (series[r] >= from && series[r] <= to) {
                                kept.push_back(series[r]);
                            }
                        }
                        continue;
                    }
                    // A branch here: most values lie outside, and counting them as 0 into an
                    // edge's bin would make every step wait for the one before.
                    std::uint32_t* binsOf = counts.bins.data() + search.slot;
                    for (std::size_t r = 0; r < count; ++r) {
                        if (series[r] >= from && series[r] <= to) {
                            ++binsOf[search.BinOf(series[r], bins)];
                        }
                    }
                }
            },
            [&](PassCounts& counts) { parts.push_back(std::move(counts)); });
        if (control.stop.stop_requested()) {
            return cancelled();
        }
        // The threads' counts added up, a share of the windows on each thread, each thread's
        // values let go once copied.
        ShareOut(std::max(binCount, keptCount), options.threads,
                 [&](std::size_t from, std::size_t to) {
                     for (std::size_t b = from; b < std::min(to, binCount); ++b) {
                         for (const PassCounts& part : parts) {
                             whole.bins[b] += part.bins[b];
                         }
                     }
                     for (std::size_t k = from; k < std::min(to, keptCount); ++k) {
                         std::size_t total = 0;
                         for (const PassCounts& part : parts) {
                             total += part.kept[k].size();
                         }
                         whole.kept[k].reserve(total);
                         for (PassCounts& part : parts) {
                             whole.kept[k].insert(whole.kept[k].end(), part.kept[k].begin(),
                                                  part.kept[k].end());
                             std::vector<double>().swap(part.kept[k]);
                         }
                         std::sort(whole.kept[k].begin(), whole.kept[k].end());
                     }
                 });
        for (const PassCounts& part : parts) {
            for (std::size_t o = 0; o < open.size(); ++o) {
                whole.outside[o].Add(part.outside[o]);
            }
        }
        parts.clear();
        // The counts of a window shared are with the first search that has it; found before
        // the searches move on.
        std::vector<std::size_t> owners(open.size());
        for (std::size_t o = 0; o < open.size(); ++o) {
            const Search& search = searches[open[o]];
            const bool shared = o > 0 && searches[open[o - 1]].slot == search.slot &&
                                searches[open[o - 1]].SameWindow(search);
            owners[o] = shared ? owners[o - 1] : o;
        }
        for (std::size_t o = 0; o < open.size(); ++o) {
            Search& search = searches[open[o]];
            const std::size_t owner = owners[o];
            std::size_t inside = 0;
            if (search.keeping) {
                inside = whole.kept[search.slot].size();
            } else {
                for (std::size_t b = 0; b < bins; ++b) {
                    inside += whole.bins[search.slot + b];
                }
            }
            if (search.bracketed) {
                // The guess checked: the window holds the order statistic, or the values below
                // or above it do, which become the window.
                const Outside& outside = whole.outside[owner];
                if (outside.below + inside + outside.above != runs) {
                    return failure("a run's response is not a finite number");
                }
                search.bracketed = false;
                if (search.rank < outside.below) {
                    search = {.series = search.series,
                              .rank = search.rank,
                              .percentile = search.percentile,
                              .lowest = outside.lowestBelow,
                              .highest = outside.highestBelow,
                              .below = 0,
                              .inside = outside.below};
                    continue;
                }
                if (search.rank >= outside.below + inside) {
                    search = {.series = search.series,
                              .rank = search.rank,
                              .percentile = search.percentile,
                              .lowest = outside.lowestAbove,
                              .highest = outside.highestAbove,
                              .below = outside.below + inside,
                              .inside = outside.above};
                    continue;
                }
                search.below = outside.below;
            }
            const std::size_t wanted = search.rank - search.below; // within the window
            if (wanted >= inside) {
                return failure("the runs changed between passes");
            }
            if (search.keeping) {
                search.value = whole.kept[search.slot][wanted];
                search.found = true;
                continue;
            }
            std::size_t bin = 0, before = 0;
            while (before + whole.bins[search.slot + bin] <= wanted) {
                before += whole.bins[search.slot + bin++];
            }
            const double from = EdgeOf(search, bin, bins, true);
            const double to = EdgeOf(search, bin, bins, false);
            search.below += before;
            search.inside = whole.bins[search.slot + bin];
            search.lowest = from;
            search.highest = to;
            search.found = from == to;
            search.value = from;
        }
    }

    ResponseBands bands;
    bands.frequencies.assign(frequencies.begin(), frequencies.end());
    for (auto& trace : bands.traces) {
        trace.resize(frequencies.size());
    }
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        for (std::size_t t = 0; t < BandTraceCount; ++t) {
            const std::size_t power = (i * BandTraceCount + t) * Quantities;
            const std::size_t phase = power + 1;
            const auto level = [&](const QuantilePosition& at) {
                return at.Between(DbOfPower(resultOf(power, at.below)),
                                  DbOfPower(resultOf(power, at.above)));
            };
            const auto degrees = [&](const QuantilePosition& at) {
                return circuit::PhaseDegrees(reference[i][t]) +
                       at.Between(DegreesOfKey(resultOf(phase, at.below)),
                                  DegreesOfKey(resultOf(phase, at.above)));
            };
            bands.traces[t][i] = {level(low), level(high), degrees(low), degrees(high)};
        }
    }
    return bands;
}

} // namespace crossover::parts
