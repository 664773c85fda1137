/*
 * Explains what a fit from standard series had to give up. It first goes through the sections
 * whose impedance factor differs from the one their part ranges ask for, and names each part left
 * outside its range with the deviation that the range's level would have cost. It then compares
 * the worst deviation of the built crossover with the fit's goal and adds one closing line when it
 * is beyond. The helpers above word frequencies, ranges and deviations, including deviations that
 * are not finite.
 */
#include "evaluation/FitWarnings.h"

#include "base/NumberText.h"
#include "circuit/BlockTopology.h"
#include "circuit/EngineeringValue.h"
#include "circuit/SectionName.h"

#include <cmath>

namespace crossover::evaluation {
namespace {

using base::Significant;
using circuit::EngineeringValue;
using circuit::Netlist;
using circuit::PartKind;
using circuit::UnitSigns;

// 2500 Hz reads as 2.5 kHz, and 350 Hz stays in Hz.
std::string HzText(double hz) {
    return hz >= 1000 ? Significant(hz / 1000, 3) + " kHz" : Significant(hz, 3) + " Hz";
}

std::string RangeText(const parts::ValueRange& range, PartKind kind) {
    return EngineeringValue(range.lowest, kind, UnitSigns::Ascii) + "-" +
           EngineeringValue(range.highest, kind, UnitSigns::Ascii);
}

// "lose 1.9 dB at 20 kHz on the high output", or "gain" when louder.
std::string LossText(const parts::OutputDeviation& d) {
    // Tested first, since a deviation that is infinite or not a number has no size or sign to
    // print.
    if (!std::isfinite(d.deviationDb)) {
        return "leave the " + std::string(circuit::NameOf(d.output)) +
               " output without a level that can be computed at " + HzText(d.atHz);
    }
    return std::string(d.deviationDb < 0 ? "lose " : "gain ") +
           Significant(std::abs(d.deviationDb), 2) + " dB at " + HzText(d.atHz) + " on the " +
           std::string(circuit::NameOf(d.output)) + " output";
}

// "the high output lies 1.9 dB below the calculator's circuit at 20 kHz".
std::string DeviationText(const parts::OutputDeviation& d) {
    const std::string output = "the " + std::string(circuit::NameOf(d.output)) + " output";
    if (!std::isfinite(d.deviationDb)) {
        return output + " has no level that can be computed at " + HzText(d.atHz);
    }
    return output + " lies " + Significant(std::abs(d.deviationDb), 2) + " dB " +
           (d.deviationDb < 0 ? "below" : "above") + " the calculator's circuit at " +
           HzText(d.atHz);
}

bool Beyond(const parts::OutputDeviation& d, double goalDb) {
    return !(std::abs(d.deviationDb) <= goalDb);
}

} // namespace

std::vector<std::string> WarningsAboutFit(const parts::CrossoverFit& fit,
                                          const parts::FitOptions& options) {
    std::vector<std::string> warnings;
    for (const parts::SectionFit& section : fit.sections) {
        // Equal factors mean the section got the level its ranges ask for, so nothing was traded
        // away there.
        if (section.impedanceFactor == section.rangeImpedanceFactor) {
            continue;
        }
        const auto& block = circuit::BlockOf(section.section);
        for (const circuit::PartIndex part :
             {block.series[0], block.series[1], block.series[2], block.shunt1, block.shunt2,
              block.bridge, block.feedback}) {
            const PartKind kind = Netlist[part].kind;
            const parts::ValueRange& range =
                kind == PartKind::Capacitor ? options.capacitorRange : options.resistorRange;
            const double value = fit.values[part];
            // The small relative margin keeps a value that sits on a limit from being reported
            // through floating-point rounding: with a highest value of 1 megohm, up to a milliohm
            // more still passes.
            const bool below = value < range.lowest * (1 - 1e-9);
            if (!below && !(value > range.highest * (1 + 1e-9))) {
                continue;
            }
            // The cost quoted is the worst deviation with the sections at their range levels, not
            // that of the circuit as built, which is judged after the loop.
            warnings.push_back(circuit::DesignatorOf(part) + " " +
                               EngineeringValue(value, kind, UnitSigns::Unicode) + " lies " +
                               (below ? "below " : "above ") +
                               (kind == PartKind::Capacitor ? "--c-range " : "--r-range ") +
                               RangeText(range, kind) + ": a " +
                               (kind == PartKind::Capacitor ? "higher" : "lower") +
                               " level would load the shared feed and " +
                               LossText(fit.atRangeLevels.Worst()));
        }
    }
    const parts::OutputDeviation& worst = fit.built.Worst();
    if (!Beyond(worst, fit.goalDb)) {
        return warnings;
    }
    const std::string goal = " (the fit's goal: " + Significant(fit.goalDb, 2) + " dB)";
    // Collects the impedances the user fixed, as options separated by spaces, so that the closing
    // warning can name them. When there are none, the text stays empty and the warning opens with
    // the missed goal instead.
    std::string given;
    for (const parts::SectionFit& section : fit.sections) {
        if (section.givenImpedance) {
            given += (given.empty() ? "" : " ") + std::string("--impedance ") +
                     std::string(circuit::SectionName(section.section)) + "=" +
                     Significant(section.impedanceFactor, 6);
        }
    }
    warnings.push_back((given.empty() ? "the built crossover is beyond the fit's goal: "
                                      : given + " is kept as given: ") +
                       DeviationText(worst) + goal);
    return warnings;
}

} // namespace crossover::evaluation
