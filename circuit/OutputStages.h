#pragma once

#include "base/Checked.h"
#include "circuit/Netlist.h"
#include "circuit/OutputResponse.h"
#include "circuit/PartValues.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace crossover::circuit {

// The stages that may follow each output of the crossover, in the order they stand on a way:
// EQ stages (shelves and notches, in the order asked), then the all-pass delay, then one gain
// stage. Each is driven by an op-amp's output and ends in one, so that none loads another.
enum class StageKind : std::uint8_t { Shelf, Notch, Allpass, Gain };

// What a builder asks of one stage.
struct StageRequest {
    StageKind kind;
    double frequencyHz = 0;  // shelf: the centre of its transition; notch: its centre
    double gainDb = 0;       // shelf: the level above frequencyHz; notch: at it; gain: the gain
    double q = 0;            // notch
    double delaySeconds = 0; // all-pass: the way's whole delay at low frequencies
    bool inverted = false;   // gain
};

// The stages asked of each way, in the order of Output.
struct StageRequests {
    std::array<std::vector<StageRequest>, OutputCount> ways;

    bool Empty() const { return ways[0].empty() && ways[1].empty() && ways[2].empty(); }
};

// The ranges a request is held to.
inline constexpr double GainStageMinDb = -20, GainStageMaxDb = 12;
inline constexpr double AllpassMinSeconds = 1e-6, AllpassMaxSeconds = 2e-3;
inline constexpr double ShelfMinDb = -12, ShelfMaxDb = 12;
inline constexpr double NotchMinDb = -20, NotchMaxDb = 6;
inline constexpr double NotchMinQ = 0.5, NotchMaxQ = 10;
inline constexpr double StageMinHz = 10, StageMaxHz = 40e3;
// The most first-order all-pass sections one way may hold: a delay that needs more, at the way's
// band edge, is refused rather than built from hundreds of op-amps.
inline constexpr int MaxAllpassSections = 32;
// The group delay of the all-pass sections stays within this fraction of the delay asked, up to
// the way's upper band edge.
inline constexpr double AllpassDelayTolerance = 0.10;

// Every part of a stage, as indices into its StageNetlist's parts: in the order they were added.
std::vector<std::size_t> PartsOf(const struct BuiltStage& stage);

// Checks the ranges, and puts each way's requests in the order of the circuit: the EQ stages in
// the order given, then the all-pass, then the gain. A way takes one all-pass delay and one gain
// stage at most; a refusal names the way and the stage.
base::Checked<StageRequests> ArrangeStages(const StageRequests& requests);

// The upper band edge of a way: the low-pass corner that ends it, or 20 kHz for the high way.
double BandEdgeHz(Output way, const SectionFrequencies& corners);

// The fewest equal first-order all-pass sections whose group delay stays within
// AllpassDelayTolerance of delaySeconds up to edgeHz: n sections of time constant
// delay / (2 n) delay delay / (1 + (omega delay / (2 n))^2).
int AllpassSectionsFor(double delaySeconds, double edgeHz);

// The circuit of a stage, each a standard op-amp stage:
//   Follower        a voltage follower (a gain stage of 0 dB, not inverted);
//   NonInverting    gain 1 + RF / RG;
//   DividerFollower a divider RA over RB into a follower (attenuation, not inverted);
//   Inverting       gain -RF / RI;
//   AllpassLag      (1 - sRC) / (1 + sRC): R into the + input, C from it to ground, equal
//                   resistors RI from the drive and RF from the output to the - input;
//   ShelfBoost      a non-inverting amplifier whose ground leg is RG in series with C;
//   ShelfCut        RA in series, RB and C in series to ground, into a follower;
//   PeakBoost       a multiple-feedback band-pass (R1, R3, C1, C2, R2) and a difference stage
//                   that adds it to the drive: 1 + (A^2 - 1) BP;
//   PeakCut         the same band-pass summed with the drive at a + input: 1 - (1 - A^2) BP.
enum class StageCircuit : std::uint8_t {
    Follower,
    NonInverting,
    DividerFollower,
    Inverting,
    AllpassLag,
    ShelfBoost,
    ShelfCut,
    PeakBoost,
    PeakCut,
};

// A node of the circuit with its stages: a node of the netlist (below NodeCount) or a stage's.
using StageNode = std::uint16_t;
inline constexpr StageNode GroundNode = 0;

// One part of a stage, as NetlistPart is one of the crossover: a resistor or capacitor between
// nodes[0] and nodes[1], an op-amp with its inverting input, non-inverting input and output.
struct StagePart {
    PartKind kind;
    std::array<StageNode, 3> nodes;
    double value; // ohms or farads; 0 for an op-amp
    std::string designator;
};

// The places of a stage's parts, by their role in its circuit; unused roles are NoPart.
inline constexpr std::size_t NoPart = static_cast<std::size_t>(-1);
struct StageRoles {
    // Resistors and capacitors, by the names of StageCircuit.
    std::size_t ri = NoPart, rf = NoPart, rg = NoPart, ra = NoPart, rb = NoPart, r = NoPart,
                c = NoPart;
    // The band-pass of a peaking stage.
    std::size_t r1 = NoPart, r2 = NoPart, r3 = NoPart, c1 = NoPart, c2 = NoPart;
    // The op-amps: the stage's output amplifier, and the band-pass's.
    std::size_t amp = NoPart, bandAmp = NoPart;
};

// One stage as built.
struct BuiltStage {
    Output way;
    StageRequest request; // for an all-pass section: the way's whole request
    StageCircuit circuit;
    StageNode input, output;
    StageRoles roles; // indices into StageNetlist::parts
    int section = 0;  // an all-pass section's place among its way's, from 0
    int sections = 1; // how many sections the way's all-pass holds
};

// The stages of all three ways as parts: the netlist's extension after each output. Empty when
// no stage is asked for, and then every output is the netlist's own.
struct StageNetlist {
    std::vector<StagePart> parts;
    std::vector<BuiltStage> stages;            // along each way, high first
    std::vector<std::string> nodeNames;        // of the nodes from NodeCount up
    std::array<StageNode, OutputCount> outputs{// each way's last node
                                               static_cast<StageNode>(Node::HighOut),
                                               static_cast<StageNode>(Node::MidOut),
                                               static_cast<StageNode>(Node::LowOut)};

    bool Empty() const { return stages.empty(); }
    std::size_t NodeTotal() const { return NodeCount + nodeNames.size(); }
    // The name of any node, the netlist's or a stage's, as the deck and the board write it.
    std::string NameOfNode(StageNode node) const;
    // The stages of one way, in order.
    std::vector<const BuiltStage*> StagesOf(Output way) const;
    // How many op-amps the stages add.
    std::size_t OpAmpTotal() const;
};

// The stages' parts with the values of the closed forms for the requests (arranged by
// ArrangeStages), the all-pass split into the sections its way's band edge needs.
base::Checked<StageNetlist> BuildStages(const StageRequests& arranged,
                                        const SectionFrequencies& corners);

// The transfer that a stage is built to give, as a function of s = j 2 pi f: the closed forms
// (gain: +-10^(dB/20); all-pass section: (1 - sRC) / (1 + sRC) with its way's RC; shelf:
// (1 + s/wz) / (1 + s/wp); notch: (s^2 + s (A/Q) w0 + w0^2) / (s^2 + s w0 / (A Q) + w0^2)).
Complex IntendedTransfer(const BuiltStage& stage, double frequencyHz);

// One line naming a stage as asked, as "shelf 115 Hz -6 dB" or "all-pass 100 us in 3
// sections", for the deck's header and the parts list.
std::string DescribeStage(const BuiltStage& stage);

// The name of a stage kind in every output: "shelf", "notch", "allpass", "gain".
std::string_view NameOf(StageKind kind);

} // namespace crossover::circuit
