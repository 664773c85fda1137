#include "parts/ResponseBands.h"

#include "circuit/CrossoverTransfer.h"
#include "parts/Quantile.h"
#include "parts/SharedWork.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <numbers>

namespace crossover::parts {
namespace {

using circuit::Complex;
using circuit::CrossoverRational;

constexpr double DegreesPerRadian = 180 / std::numbers::pi;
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

// std::arg gives (-pi, pi]; its one exception, -pi for a negative real part and a zero of
// negative sign, is turned round so that every phase lies in (-180, 180].
double WrappedDegrees(Complex value) {
    const double degrees = std::arg(value) * DegreesPerRadian;
    return degrees <= -180 ? degrees + 360 : degrees;
}

// Doubles in order as unsigned integers, so that the doubles between two can be searched.
std::uint64_t KeyOf(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    return bits >> 63 ? ~bits : bits | (std::uint64_t{1} << 63);
}

double ValueOf(std::uint64_t key) {
    return std::bit_cast<double>(key >> 63 ? key & ~(std::uint64_t{1} << 63) : ~key);
}

// Some runs' values side by side: series[s * Block + r] holds series s of the block's run r,
// where series (i * BandTraceCount + t) * Quantities + q is quantity q of trace t at
// frequencies[i]; so that each series' values of the block lie together for the searches. Each
// thread has its own, with the buffers of one block.
constexpr std::size_t Block = 32;

class BlockEvaluator {
public:
    BlockEvaluator(const circuit::PartValues& values, std::span<const double> frequencies,
                   const circuit::Polarities& polarities, const ToleranceOptions& options,
                   const std::vector<std::array<Complex, BandTraceCount>>& reference)
        : values_(values)
        , frequencies_(frequencies)
        , polarities_(polarities)
        , options_(options)
        , reference_(reference)
        , responses_(frequencies.size())
        , series_(frequencies.size() * BandTraceCount * Quantities * Block) {}

    // Runs first to first + count (at most Block).
    const std::vector<double>& Of(std::size_t first, std::size_t count) {
        for (std::size_t r = 0; r < count; ++r) {
            const CrossoverRational crossover(VariedValues(values_, options_, first + r),
                                              options_.model);
            crossover.AtEach(frequencies_, responses_);
            double* out = series_.data() + r;
            for (std::size_t i = 0; i < frequencies_.size(); ++i) {
                const auto traces = TracesOf(responses_[i], polarities_);
                for (std::size_t t = 0; t < BandTraceCount; ++t) {
                    out[0] = std::norm(traces[t]);
                    // The argument of the quotient, without dividing: the wrapped difference.
                    out[Block] = WrappedDegrees(traces[t] * std::conj(reference_[i][t]));
                    out += Quantities * Block;
                }
            }
        }
        return series_;
    }

private:
    const circuit::PartValues& values_;
    std::span<const double> frequencies_;
    const circuit::Polarities& polarities_;
    const ToleranceOptions& options_;
    const std::vector<std::array<Complex, BandTraceCount>>& reference_;
    std::vector<circuit::OutputResponse> responses_;
    std::vector<double> series_;
};

// The search for one order statistic of one series: the values from lowest to highest, both
// included, hold it, and below of the runs' values lie under lowest.
struct Search {
    std::size_t series;
    std::size_t rank;
    double lowest, highest;
    std::size_t below = 0, inside = 0;
    bool found = false;
    double value = 0;
    // This pass's work: counting into bins (from firstBin), or keeping the values.
    bool keeping = false;
    std::size_t firstBin = 0;
    double scale = 0;

    std::size_t BinOf(double v, std::size_t bins) const {
        const double at = (v - lowest) * scale; // at least 0 inside the window
        return at >= static_cast<double>(bins - 1) ? bins - 1 : static_cast<std::size_t>(at);
    }
};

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

Checked<ResponseBands> AnalyseResponseBands(const circuit::PartValues& values,
                                            std::span<const double> frequencies,
                                            const circuit::Polarities& polarities,
                                            const ToleranceOptions& options,
                                            SelectionLimits limits) {
    if (const std::string fault = FaultOf(options); !fault.empty()) {
        return Checked<ResponseBands>::Failure(fault);
    }
    for (const double f : frequencies) {
        if (!(f > 0) || !std::isfinite(f)) {
            return Checked<ResponseBands>::Failure("every frequency must be a positive number");
        }
    }
    const std::size_t bins = std::max<std::size_t>(limits.bins, 2);
    const std::size_t runs = options.runs;
    const std::size_t seriesCount = frequencies.size() * BandTraceCount * Quantities;

    std::vector<std::array<Complex, BandTraceCount>> reference(frequencies.size());
    {
        const CrossoverRational nominal(values, options.model);
        std::vector<circuit::OutputResponse> responses(frequencies.size());
        nominal.AtEach(frequencies, responses);
        for (std::size_t i = 0; i < frequencies.size(); ++i) {
            reference[i] = TracesOf(responses[i], polarities);
        }
    }
    // Every run once, its share of the runs on each thread; visit(state, block's values, runs in
    // the block) into the thread's own state, which merge then adds to the whole under a lock.
    const auto eachRun = [&](const auto& fresh, const auto& visit, const auto& merge) {
        std::mutex guard;
        ShareOut(runs, options.threads, [&](std::size_t first, std::size_t last) {
            BlockEvaluator evaluate(values, frequencies, polarities, options, reference);
            auto state = fresh();
            for (std::size_t run = first; run < last; run += Block) {
                const std::size_t count = std::min(Block, last - run);
                visit(state, evaluate.Of(run, count), count);
            }
            const std::lock_guard lock(guard);
            merge(state);
        });
    };

    // The first pass: each series' range.
    std::vector<double> lowest(seriesCount, INFINITY), highest(seriesCount, -INFINITY);
    eachRun(
        [&] {
            return std::pair{lowest, highest};
        },
        [&](auto& range, const std::vector<double>& v, std::size_t count) {
            for (std::size_t s = 0; s < seriesCount; ++s) {
                const double* values = v.data() + s * Block;
                double& least = range.first[s];
                double& most = range.second[s];
                for (std::size_t r = 0; r < count; ++r) {
                    least = std::min(least, values[r]);
                    most = std::max(most, values[r]);
                }
            }
        },
        [&](const auto& range) {
            for (std::size_t s = 0; s < seriesCount; ++s) {
                lowest[s] = std::min(lowest[s], range.first[s]);
                highest[s] = std::max(highest[s], range.second[s]);
            }
        });
    for (std::size_t s = 0; s < seriesCount; ++s) {
        if (!(lowest[s] <= highest[s]) || !std::isfinite(lowest[s]) || !std::isfinite(highest[s])) {
            return Checked<ResponseBands>::Failure("the band cannot be computed: a run's "
                                                   "response is not a finite number");
        }
    }

    // The order statistics that the percentiles need, each searched for on its own.
    const QuantilePosition low(runs, BandLowPercentile), high(runs, BandHighPercentile);
    const std::array<std::size_t, 4> ranks{low.below, low.above, high.below, high.above};
    std::vector<Search> searches;
    searches.reserve(seriesCount * ranks.size());
    for (std::size_t s = 0; s < seriesCount; ++s) {
        for (const std::size_t rank : ranks) {
            Search search{.series = s, .rank = rank, .lowest = lowest[s], .highest = highest[s]};
            search.inside = runs;
            search.found = lowest[s] == highest[s];
            search.value = lowest[s];
            searches.push_back(search);
        }
    }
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
            const bool repeated =
                k % ranks.size() != 0 && std::find(ranks.begin(), ranks.begin() + k % ranks.size(),
                                                   search.rank) != ranks.begin() + k % ranks.size();
            if (search.found || repeated) {
                continue;
            }
            search.keeping = search.inside <= limits.collectAtMost;
            if (search.keeping) {
                search.firstBin = keptCount++;
            } else {
                search.firstBin = binCount;
                binCount += bins;
                search.scale = static_cast<double>(bins) / (search.highest - search.lowest);
                if (!(search.scale > 0) || !std::isfinite(search.scale)) {
                    // A window wider than the largest double: bins of half the width.
                    search.scale =
                        static_cast<double>(bins) / 2 / (search.highest / 2 - search.lowest / 2);
                }
            }
            open.push_back(k);
        }
        if (open.empty()) {
            break;
        }
        if (pass == MostPasses) {
            return Checked<ResponseBands>::Failure("the band's percentiles did not settle");
        }
        struct PassCounts {
            std::vector<std::uint32_t> bins;
            std::vector<std::vector<double>> kept;
        };
        PassCounts whole{std::vector<std::uint32_t>(binCount),
                         std::vector<std::vector<double>>(keptCount)};
        eachRun(
            [&] {
                return PassCounts{std::vector<std::uint32_t>(binCount),
                                  std::vector<std::vector<double>>(keptCount)};
            },
            [&](PassCounts& counts, const std::vector<double>& v, std::size_t count) {
                for (const std::size_t k : open) {
                    const Search& search = searches[k];
                    const double* values = v.data() + search.series * Block;
                    const double from = search.lowest, to = search.highest;
                    if (search.keeping) {
                        std::vector<double>& kept = counts.kept[search.firstBin];
                        for (std::size_t r = 0; r < count; ++r) {
                            if (values[r] >= from && values[r] <= to) {
                                kept.push_back(values[r]);
                            }
                        }
                        continue;
                    }
                    std::uint32_t* binsOf = counts.bins.data() + search.firstBin;
                    for (std::size_t r = 0; r < count; ++r) {
                        if (values[r] >= from && values[r] <= to) {
                            ++binsOf[search.BinOf(values[r], bins)];
                        }
                    }
                }
            },
            [&](const PassCounts& counts) {
                for (std::size_t b = 0; b < binCount; ++b) {
                    whole.bins[b] += counts.bins[b];
                }
                for (std::size_t k = 0; k < keptCount; ++k) {
                    whole.kept[k].insert(whole.kept[k].end(), counts.kept[k].begin(),
                                         counts.kept[k].end());
                }
            });
        for (const std::size_t k : open) {
            Search& search = searches[k];
            const std::size_t wanted = search.rank - search.below; // within the window
            if (search.keeping) {
                std::vector<double>& kept = whole.kept[search.firstBin];
                if (wanted >= kept.size()) {
                    return Checked<ResponseBands>::Failure(
                        "the band's runs changed between passes");
                }
                std::nth_element(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(wanted),
                                 kept.end());
                search.value = kept[wanted];
                search.found = true;
                continue;
            }
            std::size_t bin = 0, before = 0;
            while (bin < bins && before + whole.bins[search.firstBin + bin] <= wanted) {
                before += whole.bins[search.firstBin + bin++];
            }
            if (bin == bins) {
                return Checked<ResponseBands>::Failure("the band's runs changed between passes");
            }
            const double from = EdgeOf(search, bin, bins, true);
            const double to = EdgeOf(search, bin, bins, false);
            search.below += before;
            search.inside = whole.bins[search.firstBin + bin];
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
                return WrappedDegrees(reference[i][t]) +
                       at.Between(resultOf(phase, at.below), resultOf(phase, at.above));
            };
            bands.traces[t][i] = {level(low), level(high), degrees(low), degrees(high)};
        }
    }
    return bands;
}

} // namespace crossover::parts
