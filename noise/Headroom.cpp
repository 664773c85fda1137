/*
 * Finds how loud a sine the crossover accepts before an op-amp clips, and from what frequency slew
 * rate then limits it. A sweep of the band records the largest gain at the nodes and, for op-amps,
 * the largest output current per volt of input. From these maxima comes the lowest clipping input
 * level, which must be known before the slew search because that search uses its peak. The plain
 * and the staged variants share the limit formulas and the refusal of rails too low to swing in;
 * they differ in the analysis that supplies the gains.
 */
#include "noise/Headroom.h"

#include "circuit/PartValues.h"
#include "circuit/StagedAnalysis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace crossover::noise {
namespace {

using circuit::Netlist;
using circuit::Node;

// Every node but ground that a part joins, with the op-amp that drives it, if any.
std::vector<NodeGain> NodesOfTheCircuit() {
    // Node 0 is ground, so the search starts at 1. An op-amp counts here only through its output
    // pin, nodes[2]: a node that touches nothing but op-amp inputs is left out.
    std::vector<NodeGain> nodes;
    for (std::size_t n = 1; n < circuit::NodeCount; ++n) {
        const auto node = static_cast<Node>(n);
        bool joined = false;
        std::optional<circuit::PartIndex> driver;
        for (circuit::PartIndex part = 0; part < circuit::PartCount; ++part) {
            const circuit::NetlistPart& p = Netlist[part];
            if (p.kind == circuit::PartKind::OpAmp) {
                if (p.nodes[2] == node) {
                    driver = part;
                }
            } else if (p.nodes[0] == node || p.nodes[1] == node) {
                joined = true;
            }
        }
        // The gain starts at minus infinity so that the first finite sample replaces it, even one
        // far below 0 dB.
        if (joined || driver) {
            nodes.push_back({node, driver, -HUGE_VAL, 0});
        }
    }
    return nodes;
}

std::string NothingToSwing(const circuit::OpAmpFigures& type,
                           const HeadroomConditions& conditions) {
    // A longer message is cut to fit, as snprintf stays within the buffer and ends it with a null.
    // The temporary string made from the name lives until the call returns.
    char reason[160];
    std::snprintf(reason, sizeof reason,
                  "rails of %g V leave nothing to swing in: the %s stays %g V from each",
                  conditions.railVolts, std::string(type.name).c_str(), type.swingToRailsVolts);
    return reason;
}

// The sine at the input, in dBu, whose peak drives an op-amp to its swing or its output
// current, whichever comes first.
double ClipInputDbu(double largestGainDb, double currentPerVolt, double swingPeak,
                    const circuit::OpAmpFigures& type, bool& byCurrent) {
    // Both limits are peak volts at the input. With 13 V of swing and 6.02 dB of gain, bySwing is
    // 6.5 V; 30 mA at 0.002 A/V gives byLoad 15 V, so swing decides, and 6.5 V peak is 4.6 V rms
    // or about 15.5 dBu. At 0.005 A/V byLoad falls to 6 V and current decides. An op-amp that
    // delivers no current gives an infinite byLoad, which leaves the choice to swing.
    const double bySwing = swingPeak / std::pow(10, largestGainDb / 20);
    const double byLoad = type.outputCurrentMilliamps * 1e-3 / currentPerVolt;
    byCurrent = byLoad < bySwing;
    return Dbu(std::min(bySwing, byLoad) / std::numbers::sqrt2);
}

// A sine of peak V slews at most 2 pi f V: the frequency above which the op-amp cannot follow
// the input's peak times its gain.
double SlewLimitHz(double inputPeak, double largestGainDb, const circuit::OpAmpFigures& type) {
    // The factor 1e6 turns V/us into V/s. A 13 V output peak at 13 V/us gives 13e6 / (2 pi 13),
    // about 159 kHz.
    const double peak = inputPeak * std::pow(10, largestGainDb / 20);
    return type.slewRateVoltsPerMicrosecond * 1e6 / (2 * std::numbers::pi * peak);
}

} // namespace

base::Checked<Headroom> HeadroomOf(const NoiseAnalysis& analysis, const circuit::OpAmpFigures& type,
                                   const HeadroomConditions& conditions) {
    const double swingPeak = conditions.railVolts - type.swingToRailsVolts;
    // Written as a negated comparison so that a NaN is refused along with zero and negative
    // swings. Rails of 15 V and a type that stays 2 V from them leave a 13 V peak.
    if (!(swingPeak > 0)) {
        return base::Checked<Headroom>::Failure(NothingToSwing(type, conditions));
    }
    Headroom headroom;
    headroom.nodes = NodesOfTheCircuit();
    for (const double f : circuit::SweepFrequencies(conditions.sweep)) {
        const NoiseAtFrequency point = analysis.At(f);
        for (NodeGain& gain : headroom.nodes) {
            const double db =
                20 * std::log10(std::abs(point.nodes(analysis.System().IndexOf(gain.node))));
            // The gain and its frequency are replaced together; a tie keeps the lower or earlier
            // sample's frequency. The largest current below is tracked apart and may come from
            // another frequency, so the clip level combines two worst cases over the band.
            if (db > gain.largestGainDb) {
                gain.largestGainDb = db;
                gain.atHz = f;
            }
            if (gain.opAmp) {
                // The op-amp's own unknown is the current it drives out of its output.
                gain.largestCurrentPerVolt =
                    std::max(gain.largestCurrentPerVolt,
                             std::abs(point.nodes(analysis.System().OpAmpRow(*gain.opAmp))));
            }
        }
    }
    // The sine at the input whose peak drives an op-amp to its swing or its output current,
    // whichever comes first, for the op-amp that gets there first.
    bool first = true;
    // The flag lets the first op-amp set firstClip before anything compares against it, since the
    // field starts without a value. On equal levels the earlier node stays.
    for (const NodeGain& gain : headroom.nodes) {
        if (!gain.opAmp) {
            continue;
        }
        bool byCurrent = false;
        const double dbu = ClipInputDbu(gain.largestGainDb, gain.largestCurrentPerVolt, swingPeak,
                                        type, byCurrent);
        if (first || dbu < headroom.firstClip.inputDbu) {
            headroom.firstClip = {*gain.opAmp, dbu, byCurrent};
            first = false;
        }
    }
    // Undoes the conversion to dBu and rms, giving back the input peak at which the first op-amp
    // clips: 15.5 dBu becomes about 6.5 V again.
    const double inputPeak = VoltsOfDbu(headroom.firstClip.inputDbu) * std::numbers::sqrt2;
    first = true;
    for (const NodeGain& gain : headroom.nodes) {
        if (!gain.opAmp) {
            continue;
        }
        // A sine of peak V slews at most 2 pi f V.
        const double f = SlewLimitHz(inputPeak, gain.largestGainDb, type);
        // Input peak and slew rate are common to the op-amps, so the one with the largest gain
        // wins. It can differ from the one that clips first when current set the clip level.
        if (first || f < headroom.slew.frequencyHz) {
            headroom.slew = {*gain.opAmp, f};
            first = false;
        }
    }
    // Looks at passive nodes as well as op-amp outputs. A gain of exactly PeakingWarningDb gives
    // no warning.
    for (const NodeGain& gain : headroom.nodes) {
        if (gain.largestGainDb > PeakingWarningDb) {
            char text[160];
            std::snprintf(text, sizeof text, "%s peaks %.2f dB above the input at %.0f Hz",
                          std::string(circuit::NameOf(gain.node)).c_str(), gain.largestGainDb,
                          gain.atHz);
            headroom.warnings.emplace_back(text);
        }
    }
    return headroom;
}

// Works as HeadroomOf does, but lists op-amps alone and takes gains and currents from one solution
// of the crossover together with its stages.
base::Checked<StagedHeadroom> StagedHeadroomOf(const circuit::PartValues& values,
                                               circuit::OpAmpModel model,
                                               const circuit::StageNetlist& stages,
                                               const circuit::OpAmpFigures& type,
                                               const HeadroomConditions& conditions) {
    const double swingPeak = conditions.railVolts - type.swingToRailsVolts;
    if (!(swingPeak > 0)) {
        return base::Checked<StagedHeadroom>::Failure(NothingToSwing(type, conditions));
    }
    StagedHeadroom headroom;
    // Runs parallel to headroom.opAmps: entry k is the output node of op-amp k. The two must be
    // extended together.
    std::vector<circuit::StageNode> outputs;
    for (circuit::PartIndex part = 0; part < circuit::PartCount; ++part) {
        if (Netlist[part].kind == circuit::PartKind::OpAmp) {
            const auto node = static_cast<circuit::StageNode>(Netlist[part].nodes[2]);
            headroom.opAmps.push_back(
                {circuit::DesignatorOf(part), stages.NameOfNode(node), -HUGE_VAL, 0, 0});
            outputs.push_back(node);
        }
    }
    // The stages' op-amps must follow the netlist's, because the sweep below reads opAmpCurrents
    // by the same index k.
    for (const circuit::StagePart& p : stages.parts) {
        if (p.kind == circuit::PartKind::OpAmp) {
            headroom.opAmps.push_back(
                {p.designator, stages.NameOfNode(p.nodes[2]), -HUGE_VAL, 0, 0});
            outputs.push_back(p.nodes[2]);
        }
    }
    const circuit::StagedAnalysis analysis(values, model, stages);
    for (const double f : circuit::SweepFrequencies(conditions.sweep)) {
        const circuit::StagedAnalysis::Solution solution = analysis.SolutionAt(f);
        for (std::size_t k = 0; k < headroom.opAmps.size(); ++k) {
            StagedOpAmp& amp = headroom.opAmps[k];
            const double db = 20 * std::log10(std::abs(solution.nodes[outputs[k]]));
            if (db > amp.largestGainDb) {
                amp.largestGainDb = db;
                amp.atHz = f;
            }
            amp.largestCurrentPerVolt =
                std::max(amp.largestCurrentPerVolt, std::abs(solution.opAmpCurrents[k]));
        }
    }
    bool first = true;
    for (const StagedOpAmp& amp : headroom.opAmps) {
        bool byCurrent = false;
        const double dbu =
            ClipInputDbu(amp.largestGainDb, amp.largestCurrentPerVolt, swingPeak, type, byCurrent);
        if (first || dbu < headroom.firstClipInputDbu) {
            headroom.firstClip = amp.designator;
            headroom.firstClipInputDbu = dbu;
            headroom.firstClipByCurrent = byCurrent;
            first = false;
        }
    }
    const double inputPeak = VoltsOfDbu(headroom.firstClipInputDbu) * std::numbers::sqrt2;
    first = true;
    for (const StagedOpAmp& amp : headroom.opAmps) {
        const double f = SlewLimitHz(inputPeak, amp.largestGainDb, type);
        if (first || f < headroom.slewLimitHz) {
            headroom.slewLimited = amp.designator;
            headroom.slewLimitHz = f;
            first = false;
        }
    }
    for (std::size_t k = 0; k < headroom.opAmps.size(); ++k) {
        const StagedOpAmp& amp = headroom.opAmps[k];
        // Numbers from NodeCount up are nodes that the stages add, so peaking at the crossover's
        // own op-amps is not reported here.
        if (outputs[k] >= circuit::NodeCount && amp.largestGainDb > PeakingWarningDb) {
            char text[160];
            std::snprintf(text, sizeof text, "%s peaks %.2f dB above the input at %.0f Hz",
                          amp.node.c_str(), amp.largestGainDb, amp.atHz);
            headroom.warnings.emplace_back(text);
        }
    }
    return headroom;
}

} // namespace crossover::noise
