/*
 * Picks standard values for a stage's resistors and capacitors by search, scoring each trial by
 * its largest level error in dB over a frequency grid built for that stage. FitStages copies the
 * ideal netlist and takes its stages in order; FitStage reads the ideal values and writes its
 * winners into the copy. A coarse scan first shifts the impedance level so that one part after
 * another lands on a standard value, then a search over pairs refines the winner. Both share
 * trial, best and bestScore through keepIfBetter, so the best score can only fall.
 */
#include "parts/StageFit.h"

#include "circuit/StageTransfer.h"

#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace crossover::parts {
namespace {

using circuit::BuiltStage;
using circuit::Complex;
using circuit::PartKind;
using circuit::StageKind;
using circuit::StagePart;

// Indices into the whole netlist's part list, without the roles this stage leaves empty.
// FitStage's best runs parallel to this list.
std::vector<std::size_t> PassivePartsOf(const BuiltStage& stage) {
    const circuit::StageRoles& r = stage.roles;
    std::vector<std::size_t> parts;
    for (const std::size_t p :
         {r.ri, r.rf, r.rg, r.ra, r.rb, r.r, r.c, r.r1, r.r2, r.r3, r.c1, r.c2}) {
        if (p != circuit::NoPart) {
            parts.push_back(p);
        }
    }
    return parts;
}

// Four points a decade from 10 Hz to 40 kHz; around a shelf's or a notch's frequency, points
// across its transition, as close as its Q asks.
std::vector<double> CheckFrequencies(const BuiltStage& stage) {
    std::vector<double> grid;
    for (int k = 0; k <= 14; ++k) {
        grid.push_back(10 * std::pow(10.0, k / 4.0));
    }
    const double f0 = stage.request.frequencyHz;
    if (f0 > 0) {
        // A notch of Q 10 has width 0.1, so its points span f0 / 1.154 to f0 * 1.154 (1.1^1.5);
        // width 1 spans a factor of 2.83 either side.
        const double width = stage.request.kind == StageKind::Notch ? 1 / stage.request.q : 1;
        for (int k = -12; k <= 12; ++k) {
            grid.push_back(f0 * std::pow(1 + width, k / 8.0));
        }
    }
    return grid;
}

double Deviation(const BuiltStage& stage, std::span<const StagePart> parts,
                 const std::vector<double>& grid) {
    double worst = 0;
    for (const double f : grid) {
        const Complex s(0, 2 * std::numbers::pi * f);
        const auto h = circuit::SolveStage(stage, parts, circuit::OpAmpModel::Ideal, s);
        const double db =
            20 * std::log10(std::abs(h.numerator / h.denominator / IntendedTransfer(stage, f)));
        // A NaN would slip through std::max unnoticed. The penalty is finite so that even such a
        // trial beats the infinite starting score and leaves FitStage values to keep.
        worst = std::max(worst, std::isfinite(db) ? std::abs(db) : 1e9);
    }
    return worst;
}

Series SeriesOf(const StagePart& part, const FitOptions& options) {
    return part.kind == PartKind::Capacitor ? options.capacitors : options.resistors;
}

// The impedance scale that puts a part at value: resistors grow with it, capacitors shrink.
double ScaleFor(const StagePart& ideal, double value) {
    return ideal.kind == PartKind::Capacitor ? ideal.value / value : value / ideal.value;
}

// Inverse of ScaleFor: a 10 kohm resistor moved to 12 kohm gives scale 1.2, which takes a 10 nF
// capacitor to 8.33 nF and keeps RC products unchanged.
double Scaled(const StagePart& ideal, double scale) {
    return ideal.kind == PartKind::Capacitor ? ideal.value / scale : ideal.value * scale;
}

// The standard values within a factor of 3 of value, either side.
std::vector<double> MembersNear(Series series, double value) {
    std::vector<double> members;
    const double low = value / 3, high = value * 3;
    // value must be positive. For 4.7 kohm in E12 the limits are 1.57 and 14.1 kohm, so the
    // decades from 1 and 10 kohm together give 1.8 to 12 kohm.
    const double decade = std::pow(10.0, std::floor(std::log10(low)));
    for (double d = decade; d <= high; d *= 10) {
        for (const std::uint16_t m : MantissasOf(series)) {
            const double v = d * m / 100.0;
            if (v >= low && v <= high) {
                members.push_back(v);
            }
        }
    }
    return members;
}

void FitStage(const BuiltStage& stage, const std::vector<StagePart>& ideal,
              std::vector<StagePart>& fitted, const FitOptions& options, double& worstDb) {
    const std::vector<std::size_t> passive = PassivePartsOf(stage);
    if (passive.empty()) {
        worstDb = Deviation(stage, fitted, CheckFrequencies(stage));
        return;
    }
    const std::vector<double> grid = CheckFrequencies(stage);
    std::vector<StagePart> trial = fitted;
    std::vector<double> best;
    double bestScore = std::numeric_limits<double>::infinity();
    const auto keepIfBetter = [&]() {
        const double score = Deviation(stage, trial, grid);
        // Strictly less, so the first of equal scores stays and the result depends only on the
        // order of trials.
        if (score < bestScore) {
            bestScore = score;
            best.clear();
            for (const std::size_t p : passive) {
                best.push_back(trial[p].value);
            }
        }
        return score;
    };
    for (const std::size_t anchor : passive) {
        for (const double member :
             MembersNear(SeriesOf(ideal[anchor], options), ideal[anchor].value)) {
            const double scale = ScaleFor(ideal[anchor], member);
            for (const std::size_t p : passive) {
                trial[p].value = p == anchor ? member
                                             : NearestMember(SeriesOf(ideal[p], options),
                                                             Scaled(ideal[p], scale));
            }
            keepIfBetter();
        }
    }
    // Move each pair of parts to their standard neighbours, up to two steps either side, while
    // that helps, from the best found: a deep notch's depth and its level away from the notch
    // rest on ratios of two parts, which neither a common scale nor one part alone meets
    // closely enough.
    const auto stepsFrom = [&](std::size_t k) {
        const Series series = SeriesOf(trial[passive[k]], options);
        const double v = best[k];
        // A member is its own neighbour on both sides, so v is nudged by 0.1 %, less than any step
        // in the tables, to reach the next one. From 4.7 in E12 this gives 3.3, 3.9, 4.7, 5.6 and
        // 6.8.
        const double below = NeighboursOf(series, v * 0.999).below;
        const double above = NeighboursOf(series, v * 1.001).above;
        return std::array<double, 5>{NeighboursOf(series, below * 0.999).below, below, v, above,
                                     NeighboursOf(series, above * 1.001).above};
    };
    // trial still holds the scan's last candidate; the pair search needs every other part at its
    // best value.
    for (std::size_t k = 0; k < passive.size(); ++k) {
        trial[passive[k]].value = best[k];
    }
    constexpr int MostPasses = 4;
    for (int pass = 0; pass < MostPasses; ++pass) {
        const double before = bestScore;
        for (std::size_t i = 0; i < passive.size(); ++i) {
            for (std::size_t j = i + 1; j < passive.size(); ++j) {
                // Taken before the loops, so the 25 combinations stay centred on the same values
                // even when best changes among them.
                const auto first = stepsFrom(i), second = stepsFrom(j);
                for (const double a : first) {
                    for (const double b : second) {
                        trial[passive[i]].value = a;
                        trial[passive[j]].value = b;
                        keepIfBetter();
                    }
                }
                trial[passive[i]].value = best[i];
                trial[passive[j]].value = best[j];
            }
        }
        if (!(bestScore < before)) {
            break;
        }
    }
    for (std::size_t k = 0; k < passive.size(); ++k) {
        fitted[passive[k]].value = best[k];
    }
    worstDb = bestScore;
}

} // namespace

double StageDeviationDb(const BuiltStage& stage, std::span<const StagePart> parts) {
    return Deviation(stage, parts, CheckFrequencies(stage));
}

StagesFit FitStages(const circuit::StageNetlist& ideal, const FitOptions& options) {
    StagesFit fit{ideal, std::vector<double>(ideal.stages.size(), 0.0)};
    for (std::size_t i = 0; i < ideal.stages.size(); ++i) {
        FitStage(ideal.stages[i], ideal.parts, fit.stages.parts, options, fit.worstDeviationDb[i]);
    }
    return fit;
}

} // namespace crossover::parts
