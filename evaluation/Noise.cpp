#include "evaluation/Noise.h"

#include "circuit/AcSweep.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace crossover::evaluation {
namespace {

ObservedNoise Summarise(const noise::IntegratedNoise& integrated, std::size_t observed) {
    std::map<std::string, double> byDesignator;
    for (std::size_t s = 0; s < noise::NoiseSourceCount; ++s) {
        byDesignator[noise::NoiseAnalysis::DesignatorOf(noise::NoiseSources[s])] +=
            integrated.power[s][observed];
    }
    std::vector<NoiseContributor> all;
    for (const auto& [designator, power] : byDesignator) {
        all.push_back({designator, power});
    }
    std::stable_sort(
        all.begin(), all.end(),
        [](const NoiseContributor& a, const NoiseContributor& b) { return a.power > b.power; });
    all.resize(std::min<std::size_t>(all.size(), 3));
    return {std::sqrt(integrated.Total(observed, false)),
            std::sqrt(integrated.Total(observed, true)), all};
}

} // namespace

double NoiseResult::SnrDb(double volts) const {
    return settings.inputLevelDbu - noise::Dbu(volts);
}

base::Checked<NoiseResult> AnalyseNoise(const DesignInputs& design, const NoiseSettings& settings) {
    using Result = base::Checked<NoiseResult>;
    if (!std::isfinite(settings.inputLevelDbu)) {
        return Result::Failure("the input level must be a finite level in dBu");
    }
    base::Checked<ChosenValues> chosen =
        ChooseValues(design.corners, design.precision, design.Fit());
    if (!chosen) {
        return Result::Failure(chosen.error());
    }
    NoiseResult result{*chosen, settings, {}, {}, {}, {chosen->warnings, {}}};
    const noise::NoiseAnalysis analysis(chosen->values, design.model,
                                        {circuit::NoiseOf(design.opAmpType), settings.sourceOhms});
    const noise::IntegratedNoise integrated =
        noise::Integrate(analysis, NoiseBandFromHz, NoiseBandToHz);
    for (std::size_t o = 0; o < noise::ObservedCount; ++o) {
        result.observed[o] = Summarise(integrated, o);
    }
    result.frequencies =
        circuit::SweepFrequencies({settings.pointsPerDecade, NoiseBandFromHz, NoiseBandToHz});
    for (const double f : result.frequencies) {
        const noise::NoiseAtFrequency point = analysis.At(f);
        std::array<double, noise::ObservedCount> row{};
        for (std::size_t o = 0; o < noise::ObservedCount; ++o) {
            row[o] = std::sqrt(point.TotalPower(o)) * 1e9;
        }
        result.density.push_back(row);
    }
    return result;
}

} // namespace crossover::evaluation
