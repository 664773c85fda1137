/*
 * Computes the noise at each observed point over the audio band, in two steps. TransferNoise
 * chooses the parts, builds the stages and samples the gain from each noise source on two grids,
 * one for integrating and one for the density curve. RenderNoise then applies an op-amp's noise
 * figures and an input level to those gains, so one set of transfers can serve several of either
 * without another fit. AnalyseNoise checks the level and runs both in that order.
 */
#include "evaluation/Noise.h"

#include "circuit/AcSweep.h"
#include "evaluation/DesignWarnings.h"
#include "evaluation/Stages.h"
#include "noise/StagedNoise.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace crossover::evaluation {
namespace {

ObservedNoise Summarise(const std::vector<noise::SourceOfNoise>& sources,
                        const noise::IntegratedNoise& integrated, std::size_t observed) {
    std::map<std::string, double> byDesignator;
    for (std::size_t s = 0; s < sources.size(); ++s) {
        // Several sources may share a designator, so their powers are added per part before
        // ranking; power[s] follows the order of sources.
        byDesignator[sources[s].designator] += integrated.power[s][observed];
    }
    std::vector<NoiseContributor> all;
    for (const auto& [designator, power] : byDesignator) {
        all.push_back({designator, power});
    }
    // The map hands the parts over sorted by designator and the sort is stable, so parts of equal
    // power keep that order.
    std::stable_sort(
        all.begin(), all.end(),
        [](const NoiseContributor& a, const NoiseContributor& b) { return a.power > b.power; });
    // With two parts the list stays at two: the minimum keeps resize from padding it with empty
    // entries.
    all.resize(std::min<std::size_t>(all.size(), 3));
    return {std::sqrt(integrated.Total(observed, false)),
            std::sqrt(integrated.Total(observed, true)), all};
}

} // namespace

// A ratio of levels is a difference in dB: an input at 4 dBu over noise at -96 dBu gives 100 dB.
double NoiseResult::SnrDb(double volts) const {
    return settings.inputLevelDbu - noise::Dbu(volts);
}

base::Checked<NoiseTransfers> TransferNoise(const DesignInputs& design,
                                            const NoiseSettings& settings) {
    using Result = base::Checked<NoiseTransfers>;
    base::Checked<ChosenValues> chosen =
        ChooseValues(design.corners, design.precision, design.Fit());
    if (!chosen) {
        return Result::Failure(chosen.error());
    }
    base::Checked<BuiltStages> stages = BuildStages(design);
    if (!stages) {
        return Result::Failure(stages.error());
    }
    Warnings warnings{chosen->warnings,
                      WarningsAbout(design.corners, design.model, chosen->values)};
    warnings.parts.insert(warnings.parts.end(), stages->warnings.begin(), stages->warnings.end());
    std::vector<double> band = noise::BandGrid(NoiseBandFromHz, NoiseBandToHz);
    std::vector<double> density =
        circuit::SweepFrequencies({settings.pointsPerDecade, NoiseBandFromHz, NoiseBandToHz});
    // Both grids and the warnings are moved out here, so this may run only once per call; both
    // uses below return straight after it.
    const auto transfersOf = [&](const auto& analysis) {
        return NoiseTransfers{*chosen,
                              settings,
                              analysis.Sources(),
                              noise::GainsOn(analysis, std::move(band)),
                              noise::GainsOn(analysis, std::move(density)),
                              std::move(warnings)};
    };
    if (stages->netlist.Empty()) {
        return transfersOf(
            noise::NoiseAnalysis(chosen->values, design.model,
                                 {circuit::NoiseOf(design.opAmpType), settings.sourceOhms}));
    }
    // The stages' own parts add their noise, and every source's reaches the way's last node
    // through the stages after it.
    return transfersOf(noise::StagedNoiseAnalysis(chosen->values, design.model, stages->netlist,
                                                  settings.sourceOhms));
}

base::Checked<NoiseResult> RenderNoise(const NoiseTransfers& transfers,
                                       const circuit::OpAmpNoise& opAmp, double inputLevelDbu) {
    using Result = base::Checked<NoiseResult>;
    if (!std::isfinite(inputLevelDbu)) {
        return Result::Failure("the input level must be a finite level in dBu");
    }
    // The copy takes the level of this call, because SnrDb reads it from the result's own
    // settings.
    NoiseSettings settings = transfers.settings;
    settings.inputLevelDbu = inputLevelDbu;
    NoiseResult result{transfers.chosen, settings, {}, {}, {}, transfers.warnings};
    const noise::IntegratedNoise integrated =
        noise::Integrate(transfers.sources, transfers.band, opAmp);
    for (std::size_t o = 0; o < noise::ObservedCount; ++o) {
        result.observed[o] = Summarise(transfers.sources, integrated, o);
    }
    result.frequencies = transfers.density.frequencies;
    std::vector<noise::ObservedPowers> power;
    for (std::size_t i = 0; i < result.frequencies.size(); ++i) {
        noise::PowerAt(transfers.sources, transfers.density.gains[i], result.frequencies[i], opAmp,
                       power);
        std::array<double, noise::ObservedCount> row{};
        for (std::size_t o = 0; o < noise::ObservedCount; ++o) {
            double total = 0;
            for (const auto& source : power) {
                total += source[o];
            }
            // Powers add, not voltages: sources of 3 and 4 nV/sqrt(Hz) give 9e-18 + 16e-18 =
            // 25e-18 V^2/Hz, whose root times 1e9 is 5.
            row[o] = std::sqrt(total) * 1e9;
        }
        result.density.push_back(row);
    }
    return result;
}

base::Checked<NoiseResult> AnalyseNoise(const DesignInputs& design, const NoiseSettings& settings) {
    // RenderNoise refuses such a level too, but testing it here spares the fit and the sweep.
    if (!std::isfinite(settings.inputLevelDbu)) {
        return base::Checked<NoiseResult>::Failure("the input level must be a finite level in dBu");
    }
    const base::Checked<NoiseTransfers> transfers = TransferNoise(design, settings);
    if (!transfers) {
        return base::Checked<NoiseResult>::Failure(transfers.error());
    }
    return RenderNoise(*transfers, circuit::NoiseOf(design.opAmpType), settings.inputLevelDbu);
}

} // namespace crossover::evaluation
