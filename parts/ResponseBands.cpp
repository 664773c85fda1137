#include "parts/ResponseBands.h"

#include "circuit/CrossoverTransfer.h"
#include "parts/Quantile.h"
#include "parts/SharedWork.h"

#include <cmath>
#include <numbers>
#include <optional>

namespace crossover::parts {
namespace {

using circuit::Complex;
using circuit::CrossoverRational;

constexpr double DegreesPerRadian = 180 / std::numbers::pi;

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

} // namespace

Checked<ResponseBands> AnalyseResponseBands(const circuit::PartValues& values,
                                            std::span<const double> frequencies,
                                            const circuit::Polarities& polarities,
                                            const ToleranceOptions& options) {
    if (const std::string fault = FaultOf(options); !fault.empty()) {
        return Checked<ResponseBands>::Failure(fault);
    }
    for (const double f : frequencies) {
        if (!(f > 0) || !std::isfinite(f)) {
            return Checked<ResponseBands>::Failure("every frequency must be a positive number");
        }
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
    ShareOut(frequencies.size(), options.threads, [&](std::size_t first, std::size_t last) {
        // Per trace, every run's power and phase difference from the nominal at one frequency.
        std::array<std::vector<double>, BandTraceCount> powers, degrees;
        for (std::size_t t = 0; t < BandTraceCount; ++t) {
            powers[t].resize(runs.size());
            degrees[t].resize(runs.size());
        }
        for (std::size_t i = first; i < last; ++i) {
            const double f = frequencies[i];
            const auto reference = TracesOf(nominal.At(f), polarities);
            for (std::size_t run = 0; run < runs.size(); ++run) {
                const auto traces = TracesOf(runs[run]->At(f), polarities);
                for (std::size_t t = 0; t < BandTraceCount; ++t) {
                    powers[t][run] = std::norm(traces[t]);
                    // The argument of the quotient, without dividing: the wrapped difference.
                    degrees[t][run] = WrappedDegrees(traces[t] * std::conj(reference[t]));
                }
            }
            const auto same = [](double v) { return v; };
            for (std::size_t t = 0; t < BandTraceCount; ++t) {
                const double phase = WrappedDegrees(reference[t]);
                bands.traces[t][i] = {
                    QuantileOfUnsorted(powers[t], BandLowPercentile, DbOfPower),
                    QuantileOfUnsorted(powers[t], BandHighPercentile, DbOfPower),
                    phase + QuantileOfUnsorted(degrees[t], BandLowPercentile, same),
                    phase + QuantileOfUnsorted(degrees[t], BandHighPercentile, same),
                };
            }
        }
    });
    return bands;
}

} // namespace crossover::parts
