/*
 * Writes the crossover as one SPICE deck, in a single string that each helper appends to. The
 * comments on values, polarity and sweep come first, then the op-amp subcircuit, the source, the
 * parts of the netlist and of the stages, and the sum's sources, with the print and analysis lines
 * at the end. The sum and the print line take their node names from the same StageNetlist as the
 * stage parts, so they meet at the same nodes. The note and the sweep line both get their end from
 * SpiceSweepEndHz and therefore agree.
 */
#include "circuit/SpiceDeck.h"

#include "circuit/CrossoverAnalysis.h"
#include "circuit/OutputPaths.h"
#include "circuit/PartUnit.h"
#include "circuit/SectionName.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string_view>
#include <vector>

namespace crossover::circuit {
namespace {

// Fifteen significant digits, within a part in 1e15 of the value and free of the binary noise of
// a value in microfarads scaled to farads; plain SPICE number syntax, with no scale suffix, whose
// "M" would be milli.
std::string Number(double value, int digits = 15) {
    // Fifteen digits with a sign, a point and a three-digit exponent take 22 characters, so 32 are
    // enough; more digits would need this checked again.
    char buffer[32];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits)
            .ptr;
    return std::string(buffer, end);
}

// The digits of the sweep's end, and of the figures that the comments quote.
constexpr int SweepEndDigits = 9;
constexpr int CommentDigits = 6;

std::string SpiceNode(Node node) {
    // SPICE knows ground as node 0, so Gnd must not go out under its own name.
    return node == Node::Gnd ? std::string("0") : std::string(NameOf(node));
}

void WriteHeader(std::string& deck, const SpiceDeckContents& contents) {
    const PartValues& values = contents.values;
    // SPICE takes the first line of a deck as its title and does not read it as an element, so
    // this line has to stay ahead of everything else.
    deck += "* VIRir three-way crossover, 18 dB/octave Butterworth sections\n";
    deck += "* Values ";
    deck += contents.valuesNote;
    deck += ", resistors in ";
    deck += OhmUnit;
    deck += ", capacitors in ";
    deck += FaradUnit;
    deck += ":\n";
    // The index s serves both as the SectionKind and as the position in corners, which holds the
    // frequencies in that order.
    for (std::size_t s = 0; s < 4; ++s) {
        const auto section = static_cast<calc::SectionKind>(s);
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
    for (const BuiltStage& stage : contents.stages.stages) {
        deck += "*   ";
        deck += NameOf(stage.way);
        deck += " way, ";
        deck += DescribeStage(stage);
        deck += ", from " + contents.stages.NameOfNode(stage.input) + " to " +
                contents.stages.NameOfNode(stage.output) + '\n';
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
    deck += '\n';
    if (!contents.opAmpType.empty()) {
        deck += "* Op-amp type: ";
        deck += contents.opAmpType;
        deck += ", whose typical figures the model takes\n";
    }
}

// The mid-range's two blocks leave it inverted in its pass band, against the other outputs: said
// with its phase at the geometric centre of its corners, where a builder can check it.
void WriteMidRangePhase(std::string& deck, const SpiceDeckContents& contents) {
    // The geometric mean is the middle on a logarithmic axis: corners of 400 Hz and 2500 Hz give
    // 1000 Hz.
    const double centreHz =
        std::sqrt(contents.corners[static_cast<std::size_t>(calc::SectionKind::MidHigh)] *
                  contents.corners[static_cast<std::size_t>(calc::SectionKind::MidLow)]);
    // Computed from the deck's own values and op-amp model, so the quoted phase follows both; the
    // stages after the outputs do not enter into it.
    const Complex mid =
        CrossoverAnalysis(contents.values, contents.model).At(centreHz)[Output::Mid];
    const double degrees = std::arg(mid) * 180 / std::numbers::pi;
    deck += "* ";
    deck += NameOf(NodeOf(Output::Mid));
    // arg gives -180 to 180 degrees, so the magnitude decides: 170 and -170 both count as
    // inverted, 80 and -80 do not.
    deck += std::abs(degrees) > 90 ? " is inverted" : " is not inverted";
    deck += " in its pass band, against the other outputs: at " + Number(centreHz, CommentDigits) +
            " Hz, midway between its corners, its phase is " + Number(degrees, CommentDigits) +
            " degrees\n";
}

void WriteSumNote(std::string& deck, const Polarities& polarities, const StageNetlist& stages) {
    deck += "* ";
    deck += SpiceSumNode;
    deck += " =";
    for (std::size_t i = 0; i < OutputCount; ++i) {
        const bool reversed = polarities.of[i] == Polarity::Reversed;
        // The first term has no operator before it, only a minus sign when reversed; with just the
        // second output reversed the terms read a - b + c.
        deck += i == 0 ? (reversed ? " -" : " ") : (reversed ? " - " : " + ");
        deck += stages.NameOfNode(stages.outputs[i]);
    }
    deck += ", the outputs' electrical sum: voltage-controlled sources in series, which load no "
            "output\n";
}

void WriteSweepNote(std::string& deck, const AcSweep& sweep) {
    deck += "* Sweep: " + std::to_string(sweep.pointsPerDecade) + " points a decade from " +
            Number(sweep.fromHz) + " Hz to " + Number(SpiceSweepEndHz(sweep)) + " Hz\n";
    deck += "* Printed: vdb, the level in dB relative to the 1 V input, and vp, the phase, which "
            "ngspice prints in radians and gnucap in degrees\n";
}

void WriteOpAmp(std::string& deck, OpAmpModel model, const std::optional<SpiceNoise>& noise) {
    deck += ".subckt ";
    deck += SpiceOpAmpSubcircuit;
    // Instances connect by position, so the order inm, inp, out must match the order of the nodes
    // in every op-amp's X line.
    deck += " inm inp out\n";
    // With noise, the gain stage senses the node behind the noise source that OpAmpNoiseElements
    // puts in series with inp, not the pin itself.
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
        // With A0 = 1e5 and a GBW of 10 MHz this is about 15.9 nF, which against 1e5 ohms puts the
        // pole at 100 Hz, GBW / A0.
        deck += "CPOLE pole 0 " + Number(model.InverseGainPerRadian()) + "\n";
        // A unit-gain copy of the pole's voltage, so that the load at out cannot shift the pole.
        deck += "EOUT out 0 pole 0 1\n";
    }
    deck += ".ends ";
    deck += SpiceOpAmpSubcircuit;
    deck += "\n\n";
    if (noise) {
        // Written after .ends, so the model stands once at the top level, where the diode inside
        // each instance still finds it.
        deck += NoiseModels(*noise);
    }
}

// The sum: one unit-gain source an output, stacked from ground up to the sum node, each
// controlled by its output against ground, or the other way round for a reversed output.
void WriteSum(std::string& deck, const Polarities& polarities, const StageNetlist& stages) {
    const std::string sum(SpiceSumNode);
    for (std::size_t i = 0; i < OutputCount; ++i) {
        const std::string output = stages.NameOfNode(stages.outputs[i]);
        // Three outputs stack as 0, SUM_1, SUM_2, SUM: each source starts where the one before it
        // ended, and the last ends at the sum node itself.
        const std::string low = i == 0 ? "0" : sum + '_' + std::to_string(i);
        const std::string high = i + 1 == OutputCount ? sum : sum + '_' + std::to_string(i + 1);
        const bool reversed = polarities.of[i] == Polarity::Reversed;
        // Swapping the two controlling nodes negates the term while the gain stays 1.
        deck += 'E' + sum + '_' + output + ' ' + high + ' ' + low + ' ' +
                (reversed ? "0 " + output : output + " 0") + " 1\n";
    }
}

// The nodes whose level and phase the deck prints: the outputs, then every other node on
// request, then the sum.
std::vector<std::string> PrintedNodes(bool allNodes, const StageNetlist& stages) {
    std::vector<std::string> nodes;
    for (const StageNode node : stages.outputs) {
        nodes.push_back(stages.NameOfNode(node));
    }
    if (allNodes) {
        for (std::size_t n = 1; n < stages.NodeTotal(); ++n) {
            const auto node = static_cast<StageNode>(n);
            // The outputs are already in the list and would otherwise be printed twice.
            if (std::find(stages.outputs.begin(), stages.outputs.end(), node) ==
                stages.outputs.end()) {
                nodes.push_back(stages.NameOfNode(node));
            }
        }
    }
    nodes.emplace_back(SpiceSumNode);
    return nodes;
}

} // namespace

std::string NominalValuesNote(ValuePrecision precision) {
    return precision == ValuePrecision::Displayed ? "as the calculator displays them"
                                                  : "exact, before rounding for display";
}

// Works in units of the ninth significant digit: a last point of 19952.62314968 Hz has a unit of
// 0.0001 and gives 19952.6232. The last point must be above zero for the logarithm to be finite.
double SpiceSweepEndHz(const AcSweep& sweep) {
    const double last = LastFrequency(sweep);
    const double digit = std::pow(10.0, std::floor(std::log10(last)) - (SweepEndDigits - 1));
    // The product carries binary rounding, so it goes through its nine-digit text and back; the
    // result is then the very number that the deck's text stands for.
    double end = std::stod(Number(std::ceil(last / digit) * digit, SweepEndDigits));
    // Rounding in the division or the product can leave the end just below the last point; one
    // more unit of the ninth digit lifts it over.
    while (end < last) {
        end = std::stod(Number(end + digit, SweepEndDigits));
    }
    return end;
}

std::string SpiceDeck(const SpiceDeckContents& contents) {
    const PartValues& values = contents.values;
    std::string deck;
    WriteHeader(deck, contents);
    WriteMidRangePhase(deck, contents);
    WriteSumNote(deck, contents.polarities, contents.stages);
    WriteSweepNote(deck, contents.sweep);
    // NUMDGT, a SPICE2 option: seven digits where the simulator lets the deck choose (gnucap;
    // ngspice prints six).
    deck += "\n.options numdgt=7\n\n";
    WriteOpAmp(deck, contents.model, contents.noise);
    // A DC value of its own, so that no simulator has to assume one.
    const double sourceOhms = contents.noise ? contents.noise->sourceOhms : 0.0;
    // Without noise, or with a source of 0 ohms, VIN drives IN directly and the impedance line is
    // empty. With 600 ohms it drives SRC, and RSOURCE joins SRC to IN.
    deck += "VIN " + std::string(DrivenNode(sourceOhms)) + " 0 DC 0 AC 1\n";
    deck += SourceImpedanceLine(sourceOhms);
    for (PartIndex part = 0; part < PartCount; ++part) {
        const NetlistPart& p = Netlist[part];
        if (p.kind == PartKind::OpAmp) {
            // SPICE reads the kind of an element from its first letter, and X calls a subcircuit,
            // so the designator follows it.
            deck += 'X';
            deck += DesignatorOf(part);
            for (const Node node : p.nodes) {
                deck += ' ' + SpiceNode(node);
            }
            deck += ' ';
            deck += SpiceOpAmpSubcircuit;
        } else {
            // Resistors and capacitors go out under their bare designators, whose first letter
            // therefore has to be the SPICE letter of their kind.
            deck += DesignatorOf(part) + ' ' + SpiceNode(p.nodes[0]) + ' ' + SpiceNode(p.nodes[1]) +
                    ' ' + Number(values[part]);
        }
        deck += '\n';
    }
    // The stages' parts carry their own designator and value, whereas the netlist's parts look
    // theirs up by index.
    for (const StagePart& p : contents.stages.parts) {
        const auto node = [&](StageNode n) {
            return n == GroundNode ? std::string("0") : contents.stages.NameOfNode(n);
        };
        if (p.kind == PartKind::OpAmp) {
            deck += 'X' + p.designator;
            for (const StageNode n : p.nodes) {
                deck += ' ' + node(n);
            }
            deck += ' ';
            deck += SpiceOpAmpSubcircuit;
        } else {
            deck += p.designator + ' ' + node(p.nodes[0]) + ' ' + node(p.nodes[1]) + ' ' +
                    Number(p.value);
        }
        deck += '\n';
    }
    WriteSum(deck, contents.polarities, contents.stages);

    // One print line, before the analysis.
    deck += "\n.print ac";
    for (const std::string& node : PrintedNodes(contents.printAllNodes, contents.stages)) {
        deck += " vdb(" + node + ") vp(" + node + ')';
    }
    deck += "\n.ac dec " + std::to_string(contents.sweep.pointsPerDecade) + ' ' +
            Number(contents.sweep.fromHz) + ' ' + Number(SpiceSweepEndHz(contents.sweep)) + '\n';
    if (contents.noise) {
        const std::size_t way = static_cast<std::size_t>(contents.noise->output);
        // The noise is taken at the way's last node, after its stages, the same node whose level
        // is printed.
        deck += NoiseAnalysisLines(*contents.noise,
                                   contents.stages.NameOfNode(contents.stages.outputs[way]));
    }
    deck += ".end\n";
    return deck;
}

} // namespace crossover::circuit
