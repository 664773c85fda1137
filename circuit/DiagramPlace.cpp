/*
 * Finds a part's role by searching the topology tables for the slot that holds it, then words it
 * with the node names from the netlist. The four sections are tried before the input stage and the
 * first match wins, so the order of the tests matters for a part listed twice.
 */
#include "circuit/DiagramPlace.h"

#include "circuit/BlockTopology.h"
#include "circuit/CrossoverTopology.h"

namespace crossover::circuit {
namespace {

std::string Joining(std::string role, PartIndex part) {
    const NetlistPart& p = Netlist[part];
    return role + " from " + std::string(NameOf(p.nodes[0])) + " to " +
           std::string(NameOf(p.nodes[1]));
}

// Only the first count entries are compared; whatever lies beyond them in parts is ignored.
bool In(const PartList& list, PartIndex part) {
    for (std::size_t i = 0; i < list.count; ++i) {
        if (list.parts[i] == part) {
            return true;
        }
    }
    return false;
}

} // namespace

std::string PlaceOf(PartIndex part) {
    const NetlistPart& p = Netlist[part];
    // Answered before the searches because an op-amp is placed by its third node, which Joining
    // never names.
    if (p.kind == PartKind::OpAmp) {
        return "op-amp driving " + std::string(NameOf(p.nodes[2]));
    }
    for (std::size_t s = 0; s < 4; ++s) {
        const BlockTopology& b = BlockOf(static_cast<calc::SectionKind>(s));
        // Counted from one for the reader: k = 1 gives "series 2 of 3".
        for (std::size_t k = 0; k < b.series.size(); ++k) {
            if (b.series[k] == part) {
                return Joining("series " + std::to_string(k + 1) + " of 3", part);
            }
        }
        if (part == b.shunt1 || part == b.shunt2) {
            return Joining("shunt", part);
        }
        if (part == b.bridge) {
            return Joining("bridge", part);
        }
        if (part == b.feedback) {
            return Joining("feedback", part);
        }
        // The feed slot counts only when throughFeed is set; otherwise the search goes on.
        if (BlockDrives[s].throughFeed && BlockDrives[s].feed == part) {
            return Joining("feed", part);
        }
    }
    if (In(InputStage.inputParts, part)) {
        return Joining("input", part);
    }
    if (In(InputStage.feedbackParts, part)) {
        return Joining("feedback", part);
    }
    // A part in none of the tables still gets its two nodes, under a neutral role.
    return Joining("part", part);
}

} // namespace crossover::circuit
