/*
 * Works out how large an input sine the circuit takes before an op-amp runs out of swing or output
 * current, and from which frequency such a sine would be slew limited. One sweep gathers the
 * largest gain at each node and the largest output current of each op-amp; the later passes only
 * read these maxima. The slew pass needs the clip level found before it, since it takes the input
 * at that level.
 */
#include "noise/Headroom.h"

#include "circuit/PartValues.h"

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
    std::vector<NodeGain> nodes;
    // Starts at 1 because node 0 is ground.
    for (std::size_t n = 1; n < circuit::NodeCount; ++n) {
        const auto node = static_cast<Node>(n);
        bool joined = false;
        std::optional<circuit::PartIndex> driver;
        for (circuit::PartIndex part = 0; part < circuit::PartCount; ++part) {
            const circuit::NetlistPart& p = Netlist[part];
            if (p.kind == circuit::PartKind::OpAmp) {
                // An op-amp counts only through its output, nodes[2]; a node that only op-amp
                // inputs touch is left out.
                if (p.nodes[2] == node) {
                    driver = part;
                }
            } else if (p.nodes[0] == node || p.nodes[1] == node) {
                joined = true;
            }
        }
        if (joined || driver) {
            // Minus infinity lets the first finite gain replace it; a node that stays at exactly
            // zero keeps it, with atHz 0.
            nodes.push_back({node, driver, -HUGE_VAL, 0});
        }
    }
    return nodes;
}

} // namespace

circuit::Checked<Headroom> HeadroomOf(const NoiseAnalysis& analysis,
                                      const circuit::OpAmpFigures& type,
                                      const HeadroomConditions& conditions) {
    const double swingPeak = conditions.railVolts - type.swingToRailsVolts;
    // Written as a negated comparison so that a NaN swing is refused too.
    if (!(swingPeak > 0)) {
        char reason[160];
        std::snprintf(reason, sizeof reason,
                      "rails of %g V leave nothing to swing in: the %s stays %g V from each",
                      conditions.railVolts, std::string(type.name).c_str(), type.swingToRailsVolts);
        return circuit::Checked<Headroom>::Failure(reason);
    }
    Headroom headroom;
    headroom.nodes = NodesOfTheCircuit();
    for (const double f : circuit::SweepFrequencies(conditions.sweep)) {
        // Solved once per frequency, outside the node loop, as one solution holds all nodes and
        // op-amp currents.
        const NoiseAtFrequency point = analysis.At(f);
        for (NodeGain& gain : headroom.nodes) {
            const double db =
                20 * std::log10(std::abs(point.nodes(analysis.System().IndexOf(gain.node))));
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
    for (const NodeGain& gain : headroom.nodes) {
        if (!gain.opAmp) {
            continue;
        }
        // Peak input volts: with 12 V of swing and a gain of 20 dB, 12 / 10 = 1.2 V.
        const double bySwing = swingPeak / std::pow(10, gain.largestGainDb / 20);
        // With 20 mA and 0.004 A per volt, 5 V peak. The largest gain and current may come from
        // different frequencies.
        const double byCurrent = type.outputCurrentMilliamps * 1e-3 / gain.largestCurrentPerVolt;
        const double dbu = Dbu(std::min(bySwing, byCurrent) / std::numbers::sqrt2);
        if (first || dbu < headroom.firstClip.inputDbu) {
            headroom.firstClip = {*gain.opAmp, dbu, byCurrent < bySwing};
            first = false;
        }
    }
    const double inputPeak = VoltsOfDbu(headroom.firstClip.inputDbu) * std::numbers::sqrt2;
    // Set again so that the first op-amp is taken whatever slew holds by default.
    first = true;
    for (const NodeGain& gain : headroom.nodes) {
        if (!gain.opAmp) {
            continue;
        }
        // A sine of peak V slews at most 2 pi f V.
        const double peak = inputPeak * std::pow(10, gain.largestGainDb / 20);
        // At 10 V/us and 10 V peak, 1e7 / 62.8 gives about 159 kHz; the lowest such frequency is
        // kept.
        const double f = type.slewRateVoltsPerMicrosecond * 1e6 / (2 * std::numbers::pi * peak);
        if (first || f < headroom.slew.frequencyHz) {
            headroom.slew = {*gain.opAmp, f};
            first = false;
        }
    }
    // Covers all listed nodes, including those no op-amp drives.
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

} // namespace crossover::noise
