#include "circuit/SpiceDeck.h"

#include "circuit/OutputPaths.h"

#include <charconv>
#include <string_view>

namespace crossover::circuit {
namespace {

// Fifteen significant digits, within a part in 1e15 of the value and free of the binary noise of
// a value in microfarads scaled to farads; plain SPICE number syntax, with no scale suffix, whose
// "M" would be milli.
std::string Number(double value) {
    char buffer[32];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15).ptr;
    return std::string(buffer, end);
}

std::string SpiceNode(Node node) {
    return node == Node::Gnd ? std::string("0") : std::string(NameOf(node));
}

constexpr std::string_view SectionName(SectionKind section) {
    constexpr std::array<std::string_view, 4> names{"high", "mid-range high-pass",
                                                    "mid-range low-pass", "low"};
    return names[static_cast<std::size_t>(section)];
}

void WriteHeader(std::string& deck, const SpiceDeckContents& contents) {
    const PartValues& values = contents.values;
    deck += "* VIRir three-way crossover, 18 dB/octave Butterworth sections\n";
    deck += "* Values ";
    deck += contents.valuesNote;
    deck += ", in ohms and farads:\n";
    for (std::size_t s = 0; s < 4; ++s) {
        const auto section = static_cast<SectionKind>(s);
        const BlockTopology& block = BlockOf(section);
        deck += "*   ";
        deck += SectionName(section);
        deck += " (";
        deck += Netlist[block.opAmp].ownDesignator;
        deck += ") at ";
        deck += Number(contents.corners[s]);
        deck += " Hz:";
        for (const PartIndex part : {block.series[0], block.series[1], block.series[2],
                                     block.shunt1, block.shunt2, block.bridge, block.feedback}) {
            deck += ' ';
            deck += DesignatorOf(part);
            deck += '=';
            deck += Number(values[part]);
        }
        deck += '\n';
    }
    deck += "* Op-amps: ";
    if (contents.model.IsIdeal()) {
        deck += "ideal, as a voltage-controlled source of gain ";
        deck += Number(SpiceIdealGain);
    } else {
        deck += "single pole, A0 = ";
        deck += Number(contents.model.dcGain);
        deck += ", GBW = ";
        deck += Number(contents.model.gainBandwidthHz);
        deck += " Hz: a generic model, not a vendor's";
    }
    deck += "\n\n";
}

void WriteOpAmp(std::string& deck, OpAmpModel model, const std::optional<SpiceNoise>& noise) {
    deck += ".subckt ";
    deck += SpiceOpAmpSubcircuit;
    deck += " inm inp out\n";
    const std::string inp(noise ? NoisyInputNode : "inp");
    if (noise) {
        deck += OpAmpNoiseElements(*noise);
    }
    if (model.IsIdeal()) {
        deck += "EGAIN out 0 " + inp + " inm " + Number(SpiceIdealGain) + "\n";
    } else {
        // 1 S into A0 ohms in parallel with 1 / (2 pi GBW) farads: A0 / (1 + s A0 / (2 pi GBW)).
        deck += "GIN 0 pole " + inp + " inm 1\n";
        deck += "RPOLE pole 0 " + Number(model.dcGain) + "\n";
        deck += "CPOLE pole 0 " + Number(model.InverseGainPerRadian()) + "\n";
        deck += "EOUT out 0 pole 0 1\n";
    }
    deck += ".ends ";
    deck += SpiceOpAmpSubcircuit;
    deck += "\n\n";
    if (noise) {
        deck += NoiseModels(*noise);
    }
}

} // namespace

std::string NominalValuesNote(ValuePrecision precision) {
    return precision == ValuePrecision::Displayed ? "as the calculator displays them"
                                                  : "exact, before rounding for display";
}

std::string SpiceDeck(const SpiceDeckContents& contents) {
    const PartValues& values = contents.values;
    std::string deck;
    WriteHeader(deck, contents);
    WriteOpAmp(deck, contents.model, contents.noise);
    const double sourceOhms = contents.noise ? contents.noise->sourceOhms : 0.0;
    deck += "VIN " + std::string(DrivenNode(sourceOhms)) + " 0 AC 1\n";
    deck += SourceImpedanceLine(sourceOhms);
    for (PartIndex part = 0; part < PartCount; ++part) {
        const NetlistPart& p = Netlist[part];
        if (p.kind == PartKind::OpAmp) {
            deck += 'X';
            deck += DesignatorOf(part);
            for (const Node node : p.nodes) {
                deck += ' ' + SpiceNode(node);
            }
            deck += ' ';
            deck += SpiceOpAmpSubcircuit;
        } else {
            deck += DesignatorOf(part) + ' ' + SpiceNode(p.nodes[0]) + ' ' + SpiceNode(p.nodes[1]) +
                    ' ' + Number(values[part]);
        }
        deck += '\n';
    }
    deck += "\n.ac dec " + std::to_string(contents.sweep.pointsPerDecade) + ' ' +
            Number(contents.sweep.fromHz) + ' ' + Number(contents.sweep.toHz) + '\n';
    for (const Node node : OutputNodes) {
        const std::string name = SpiceNode(node);
        deck += ".print ac vdb(" + name + ") vp(" + name + ")\n";
    }
    if (contents.printAllNodes) {
        deck += AllNodesPrintLines();
    }
    if (contents.noise) {
        deck += NoiseAnalysisLines(*contents.noise);
    }
    deck += ".end\n";
    return deck;
}

} // namespace crossover::circuit
