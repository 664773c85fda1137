#include "evaluation/Noise.h"

#include "circuit/AcSweep.h"
#include "evaluation/DesignWarnings.h"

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

circuit::Checked<NoiseTransfers> TransferNoise(const DesignInputs& design,
                                               const NoiseSettings& settings) {
    using Result = circuit::Checked<NoiseTransfers>;
    circuit::Checked<ChosenValues> chosen =
        ChooseValues(design.corners, design.precision, design.Fit());
    if (!chosen) {
        return Result::Failure(chosen.error());
    }
    noise::NoiseAnalysis analysis(chosen->values, design.model,
                                  {circuit::NoiseOf(design.opAmpType), settings.sourceOhms});
    noise::GainGrid band =
        noise::GainsOn(analysis, noise::BandGrid(NoiseBandFromHz, NoiseBandToHz));
    noise::GainGrid density = noise::GainsOn(
        analysis,
        circuit::SweepFrequencies({settings.pointsPerDecade, NoiseBandFromHz, NoiseBandToHz}));
    Warnings warnings{chosen->warnings,
                      WarningsAbout(design.corners, design.model, chosen->values)};
    return NoiseTransfers{*chosen,         settings,           std::move(analysis),
                          std::move(band), std::move(density), std::move(warnings)};
}

circuit::Checked<NoiseResult> RenderNoise(const NoiseTransfers& transfers,
                                          const circuit::OpAmpNoise& opAmp, double inputLevelDbu) {
    using Result = circuit::Checked<NoiseResult>;
    if (!std::isfinite(inputLevelDbu)) {
        return Result::Failure("the input level must be a finite level in dBu");
    }
    NoiseSettings settings = transfers.settings;
    settings.inputLevelDbu = inputLevelDbu;
    NoiseResult result{transfers.chosen, settings, {}, {}, {}, transfers.warnings};
    const noise::IntegratedNoise integrated =
        noise::Integrate(transfers.analysis, transfers.band, opAmp);
    for (std::size_t o = 0; o < noise::ObservedCount; ++o) {
        result.observed[o] = Summarise(integrated, o);
    }
    result.frequencies = transfers.density.frequencies;
    for (std::size_t i = 0; i < result.frequencies.size(); ++i) {
        const noise::SourcePowers power =
            transfers.analysis.PowerAt(transfers.density.gains[i], result.frequencies[i], opAmp);
        std::array<double, noise::ObservedCount> row{};
        for (std::size_t o = 0; o < noise::ObservedCount; ++o) {
            double total = 0;
            for (const auto& source : power) {
                total += source[o];
            }
            row[o] = std::sqrt(total) * 1e9;
        }
        result.density.push_back(row);
    }
    return result;
}

circuit::Checked<NoiseResult> AnalyseNoise(const DesignInputs& design,
                                           const NoiseSettings& settings) {
    if (!std::isfinite(settings.inputLevelDbu)) {
        return circuit::Checked<NoiseResult>::Failure(
            "the input level must be a finite level in dBu");
    }
    const circuit::Checked<NoiseTransfers> transfers = TransferNoise(design, settings);
    if (!transfers) {
        return circuit::Checked<NoiseResult>::Failure(transfers.error());
    }
    return RenderNoise(*transfers, circuit::NoiseOf(design.opAmpType), settings.inputLevelDbu);
}

} // namespace crossover::evaluation
