#include "parts/ResponseBands.h"

#include "circuit/CircuitLimits.h"
#include "circuit/CrossoverTransfer.h"
#include "circuit/DesignFigures.h"
#include "parts/Quantile.h"
#include "parts/SharedWork.h"

#include <cmath>
#include <optional>

namespace crossover::parts {
namespace {

using circuit::Complex;
using circuit::CrossoverRational;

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

} // namespace

Checked<ResponseBands> AnalyseResponseBands(const circuit::PartValues& values,
                                            std::span<const double> frequencies,
                                            const circuit::Polarities& polarities,
                                            const MonteCarloSettings& options) {
    if (const auto settings = CheckSettings(options); !settings) {
        return Checked<ResponseBands>::Failure(settings.error());
    }
    if (const auto fault = circuit::FaultOfFrequencies(frequencies)) {
        return Checked<ResponseBands>::Failure(*fault);
    }
    // Every run's crossover, expanded once; each then answers at every frequency.
    std::vector<std::optional<CrossoverRational>> runs(options.runs);
    ShareOut(options.runs, options.threads, [&](std::size_t first, std::size_t last) {
        for (std::size_t run = first; run < last; ++run) {
            runs[run].emplace(VariedValues(values, options, run), options.model);
        }
    });
    const CrossoverRational nominal(values, options.model);

    ResponseBands bands;
    bands.frequencies.assign(frequencies.begin(), frequencies.end());
    for (auto& trace : bands.traces) {
        trace.resize(frequencies.size());
    }
    // A few frequencies at a time: each run's crossover answers them side by side, and every
    // run's power and phase difference from the nominal, per trace and frequency, stay in memory
    // for the quantiles (some megabytes a thread for 10,000 runs).
    constexpr std::size_t Group = 8;
    ShareOut(frequencies.size(), options.threads, [&](std::size_t first, std::size_t last) {
        std::array<std::array<std::vector<double>, BandTraceCount>, Group> powers, degrees;
        for (std::size_t j = 0; j < Group; ++j) {
            for (std::size_t t = 0; t < BandTraceCount; ++t) {
                powers[j][t].resize(runs.size());
                degrees[j][t].resize(runs.size());
            }
        }
        std::array<circuit::OutputResponse, Group> responses;
        std::array<std::array<Complex, BandTraceCount>, Group> reference;
        for (std::size_t i = first; i < last; i += Group) {
            const std::size_t n = std::min(Group, last - i);
            const std::span<const double> group = frequencies.subspan(i, n);
            nominal.AtEach(group, responses);
            for (std::size_t j = 0; j < n; ++j) {
                reference[j] = TracesOf(responses[j], polarities);
            }
            for (std::size_t run = 0; run < runs.size(); ++run) {
                runs[run]->AtEach(group, responses);
                for (std::size_t j = 0; j < n; ++j) {
                    const auto traces = TracesOf(responses[j], polarities);
                    for (std::size_t t = 0; t < BandTraceCount; ++t) {
                        powers[j][t][run] = std::norm(traces[t]);
                        // The argument of the quotient, without dividing: the wrapped difference.
                        degrees[j][t][run] =
                            circuit::PhaseDegrees(traces[t] * std::conj(reference[j][t]));
                    }
                }
            }
            const auto same = [](double v) { return v; };
            for (std::size_t j = 0; j < n; ++j) {
                for (std::size_t t = 0; t < BandTraceCount; ++t) {
                    const double phase = circuit::PhaseDegrees(reference[j][t]);
                    bands.traces[t][i + j] = {
                        QuantileOfUnsorted(powers[j][t], BandLowPercentile, DbOfPower),
                        QuantileOfUnsorted(powers[j][t], BandHighPercentile, DbOfPower),
                        phase + QuantileOfUnsorted(degrees[j][t], BandLowPercentile, same),
                        phase + QuantileOfUnsorted(degrees[j][t], BandHighPercentile, same),
                    };
                }
            }
        }
    });
    return bands;
}

} // namespace crossover::parts
