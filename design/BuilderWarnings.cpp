/*
 * Compares the sections' part values with fixed limits, and the corners with the op-amp's
 * bandwidth over a margin, and returns each breach as a line of text. Nothing is printed or
 * refused here: the caller decides what a warning leads to, and an empty list means that there is
 * none.
 */
#include "design/BuilderWarnings.h"

#include "circuit/OpAmpModel.h"
#include "design/DesignOptions.h"
#include "design/EngineeringValue.h"
#include "design/TextTable.h"

namespace crossover::design {

std::vector<std::string> BuilderWarnings(const circuit::PartValues& values,
                                         const circuit::SectionFrequencies& corners) {
    using circuit::PartKind;
    std::vector<std::string> warnings;
    for (circuit::PartIndex i = 0; i < circuit::PartCount; ++i) {
        const circuit::NetlistPart& part = circuit::Netlist[i];
        if (part.source.form != circuit::ValueSource::Form::SectionRow) {
            continue;
        }
        const bool capacitor = part.kind == PartKind::Capacitor;
        const double least = capacitor ? LeastCapacitorFarads : LeastResistorOhms;
        const double most = capacitor ? MostCapacitorFarads : MostResistorOhms;
        const double value = values[i];
        // Both limits are allowed values: a resistor of exactly 1e3 ohms passes, and one of 999 is
        // reported against the least value.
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
    // The bandwidth is the circuit's constant and not a figure from the caller. Were it 5 MHz, the
    // limit would be 50 kHz, and a corner exactly there would pass.
    const double highestCorner = circuit::SinglePoleGainBandwidthHz / CornerBandwidthMargin;
    for (std::size_t s = 0; s < corners.size(); ++s) {
        if (corners[s] > highestCorner) {
            warnings.push_back(std::string(SectionName(static_cast<SectionKind>(s))) + ": corner " +
                               Significant(corners[s], 6) +
                               " Hz is beyond the op-amp's bandwidth / " +
                               Significant(CornerBandwidthMargin, 6) + ", " +
                               Significant(highestCorner, 6) + " Hz");
        }
    }
    return warnings;
}

} // namespace crossover::design
