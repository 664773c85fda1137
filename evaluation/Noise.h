#pragma once

#include "base/Checked.h"
#include "evaluation/ChosenValues.h"
#include "evaluation/DesignInputs.h"
#include "noise/NoiseAnalysis.h"

#include <array>
#include <string>
#include <vector>

namespace crossover::evaluation {

// The audio band, over which the noise is integrated and its density shown.
inline constexpr double NoiseBandFromHz = 20, NoiseBandToHz = 20e3;

struct NoiseSettings {
    double sourceOhms = 0;    // what drives the input; its thermal noise counts
    double inputLevelDbu = 0; // the signal at the input, for the signal-to-noise ratio
    int pointsPerDecade = 10; // of the density across the band
};

struct NoiseContributor {
    std::string designator;
    double power; // V^2 over the band
};

// One output's (or the sum's) noise over the band.
struct ObservedNoise {
    double volts, weightedVolts;           // integrated, unweighted and A-weighted
    std::vector<NoiseContributor> largest; // at most three, the largest first
};

struct NoiseResult {
    ChosenValues chosen;
    NoiseSettings settings;
    std::array<ObservedNoise, noise::ObservedCount> observed;
    std::vector<double> frequencies;                               // of the density
    std::vector<std::array<double, noise::ObservedCount>> density; // nV/sqrt(Hz) at each
    Warnings warnings;                                             // the fitted parts'

    // The signal-to-noise ratio of noise of these volts, for the input level of the settings.
    double SnrDb(double volts) const;
};

// The noise of the design's values (fitted with standard); the reason instead when the corners
// make no circuit, the fit fails or the input level is not finite.
base::Checked<NoiseResult> AnalyseNoise(const DesignInputs& design, const NoiseSettings& settings);

} // namespace crossover::evaluation
