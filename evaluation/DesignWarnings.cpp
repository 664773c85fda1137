/*
 * Words the warnings about designs that can be built but will work poorly or be awkward to build.
 * One group looks at the corners against each other and the op-amps, then at each output's pass
 * band; its overload for part values computes the figures first and hands over to the other. The
 * second group holds fitted parts and corners against fixed limits. Nothing here stops a design:
 * each finding is appended as a line, and an empty list means that none was found.
 */
#include "evaluation/DesignWarnings.h"

#include "base/NumberText.h"
#include "circuit/CrossoverTransfer.h"
#include "circuit/EngineeringValue.h"
#include "circuit/HalfPower.h"
#include "circuit/OpAmpModel.h"
#include "circuit/SectionName.h"

namespace crossover::evaluation {
namespace {

using base::Fixed;
using base::Significant;
using circuit::EngineeringValue;
using circuit::SectionName;
using circuit::UnitSigns;

std::string Corner(calc::SectionKind section, const circuit::SectionFrequencies& corners) {
    // The section as its option names it: the name after two dashes.
    return "--" + std::string(SectionName(section)) + ' ' +
           Significant(circuit::CornerOf(section, corners), 6) + " Hz";
}

} // namespace

std::vector<std::string> WarningsAbout(const circuit::SectionFrequencies& corners,
                                       circuit::OpAmpModel model,
                                       const circuit::DesignFigures& figures) {
    std::vector<std::string> warnings;
    const auto at = [&](calc::SectionKind s) { return circuit::CornerOf(s, corners); };
    // The mid output passes what lies between these two corners, so 300 and 3000 Hz give no
    // warning, 3000 and 300 Hz are crossed, and two equal corners coincide.
    if (at(calc::SectionKind::MidHigh) >= at(calc::SectionKind::MidLow)) {
        warnings.push_back(
            std::string("the mid-range corners ") +
            (at(calc::SectionKind::MidHigh) > at(calc::SectionKind::MidLow) ? "are crossed: "
                                                                            : "coincide: ") +
            Corner(calc::SectionKind::MidHigh, corners) + " lies at or above " +
            Corner(calc::SectionKind::MidLow, corners) + ", so that the mid output passes no band");
    }
    // Equal corners count as overlapping too.
    if (at(calc::SectionKind::High) <= at(calc::SectionKind::Low)) {
        warnings.push_back(Corner(calc::SectionKind::High, corners) + " lies at or below " +
                           Corner(calc::SectionKind::Low, corners) +
                           ": the high and low outputs overlap");
    }
    // Only the single-pole model is held to this limit. Loop gain falls in proportion to
    // frequency, so at a hundredth of the gain-bandwidth a factor of 100 is left, which is 40 dB;
    // a corner exactly there is not reported.
    if (model == circuit::OpAmpModel::SinglePole) {
        for (std::size_t s = 0; s < corners.size(); ++s) {
            const auto section = static_cast<calc::SectionKind>(s);
            if (at(section) > OpAmpReachHz) {
                warnings.push_back(Corner(section, corners) +
                                   " lies beyond the op-amps' reach: above " +
                                   Significant(OpAmpReachHz / 1e3, 6) + " kHz their " +
                                   Significant(circuit::SinglePoleGainBandwidthHz / 1e6, 6) +
                                   " MHz of gain-bandwidth leave under 40 dB of loop gain");
            }
        }
    }
    for (const circuit::OutputFigures& o : figures.outputs) {
        const std::string name(circuit::NameOf(o.output));
        const std::string where = Significant(o.passBandHz, 6) + " Hz";
        // The missing level must be tested first, because the branch below dereferences it to
        // print the number. An output gets at most one of the two warnings.
        if (!o.passBandGainDb) {
            warnings.push_back("the " + name + " output's level at " + where +
                               " cannot be computed: its figures are none");
        } else if (!o.HasPassBand()) {
            warnings.push_back("the " + name + " output has no pass band: its level at " + where +
                               " is " + Fixed(*o.passBandGainDb, 2) +
                               " dB, below -3 dB, so that it has no -3 dB point");
        }
    }
    return warnings;
}

std::vector<std::string> WarningsAbout(const circuit::SectionFrequencies& corners,
                                       circuit::OpAmpModel model,
                                       const circuit::PartValues& values) {
    // The figures come from the same op-amp model that the corner checks use, so both halves of
    // the warnings describe one circuit.
    const circuit::CrossoverRational crossover(values, model);
    return WarningsAbout(corners, model, circuit::FiguresOf(crossover, corners));
}

std::vector<std::string> WarningsAboutParts(const circuit::PartValues& values,
                                            const circuit::SectionFrequencies& corners) {
    using circuit::PartKind;
    std::vector<std::string> warnings;
    for (circuit::PartIndex i = 0; i < circuit::PartCount; ++i) {
        const circuit::NetlistPart& part = circuit::Netlist[i];
        // Only parts whose value comes from a section's row are judged; the rest have fixed values
        // that no choice of corners or series changes.
        if (part.source.form != circuit::ValueSource::Form::SectionRow) {
            continue;
        }
        const bool capacitor = part.kind == PartKind::Capacitor;
        const double least = capacitor ? LeastCapacitorFarads : LeastResistorOhms;
        const double most = capacitor ? MostCapacitorFarads : MostResistorOhms;
        const double value = values[i];
        // Both limits are inclusive: a resistor of exactly 1 kilohm passes, while one of 990 ohms
        // is reported as below 1 kilohm.
        if (value >= least && value <= most) {
            continue;
        }
        const bool below = value < least;
        warnings.push_back(std::string(SectionName(part.source.section)) + ": " +
                           circuit::DesignatorOf(i) + " = " +
                           EngineeringValue(value, part.kind, UnitSigns::Unicode) + " is " +
                           (below ? "below " : "above ") +
                           EngineeringValue(below ? least : most, part.kind, UnitSigns::Unicode));
    }
    // Unlike the reach check in WarningsAbout, this one takes no model and applies whichever
    // op-amps the analysis uses. A corner equal to the limit passes.
    const double highestCorner = circuit::SinglePoleGainBandwidthHz / CornerBandwidthMargin;
    for (std::size_t s = 0; s < corners.size(); ++s) {
        if (corners[s] > highestCorner) {
            warnings.push_back(std::string(SectionName(static_cast<calc::SectionKind>(s))) +
                               ": corner " + Significant(corners[s], 6) +
                               " Hz is beyond the op-amp's bandwidth / " +
                               Significant(CornerBandwidthMargin, 6) + ", " +
                               Significant(highestCorner, 6) + " Hz");
        }
    }
    return warnings;
}

} // namespace crossover::evaluation
