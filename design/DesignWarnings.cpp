#include "design/DesignWarnings.h"

#include "circuit/CrossoverTransfer.h"
#include "circuit/HalfPower.h"
#include "design/DesignOptions.h"
#include "design/RunDesign.h"
#include "design/TextTable.h"

namespace crossover::design {
namespace {

std::string Corner(SectionKind section, const circuit::SectionFrequencies& corners) {
    return std::string(SectionOptions[static_cast<std::size_t>(section)]) + ' ' +
           Significant(circuit::CornerOf(section, corners), 6) + " Hz";
}

} // namespace

std::vector<std::string> WarningsAbout(const circuit::SectionFrequencies& corners,
                                       circuit::OpAmpModel model,
                                       const circuit::DesignFigures& figures) {
    std::vector<std::string> warnings;
    const auto at = [&](SectionKind s) { return circuit::CornerOf(s, corners); };
    if (at(SectionKind::MidHigh) >= at(SectionKind::MidLow)) {
        warnings.push_back(
            std::string("the mid-range corners ") +
            (at(SectionKind::MidHigh) > at(SectionKind::MidLow) ? "are crossed: " : "coincide: ") +
            Corner(SectionKind::MidHigh, corners) + " lies at or above " +
            Corner(SectionKind::MidLow, corners) + ", so that the mid output passes no band");
    }
    if (at(SectionKind::High) <= at(SectionKind::Low)) {
        warnings.push_back(Corner(SectionKind::High, corners) + " lies at or below " +
                           Corner(SectionKind::Low, corners) +
                           ": the high and low outputs overlap");
    }
    if (model == circuit::OpAmpModel::SinglePole) {
        for (std::size_t s = 0; s < corners.size(); ++s) {
            const auto section = static_cast<SectionKind>(s);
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
    const circuit::CrossoverRational crossover(values, model);
    return WarningsAbout(corners, model, circuit::FiguresOf(crossover, corners));
}

void Warn(const std::vector<std::string>& warnings, std::ostream& err) {
    for (const std::string& warning : warnings) {
        err << ProgramName << ": warning: " << warning << '\n';
    }
}

} // namespace crossover::design
