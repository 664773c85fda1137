/*
 * Turns the circuit, with its chosen values and packaging, into the text of a KiCad netlist. The
 * bill of materials is worked out first, and its lines supply the values and footprints looked up
 * by designator. Each part is then added to a Board as a component, and its pins are connected to
 * nets by name, so two pins are joined when their net names are the same string. Once the passive
 * parts, op-amp packages, decoupling and connectors are in, the Board is written out as nested
 * parentheses.
 */
#include "board/KicadNetlist.h"

#include "circuit/BlockTopology.h"
#include "circuit/CrossoverTopology.h"
#include "circuit/DiagramPlace.h"
#include "circuit/EngineeringValue.h"
#include "circuit/OutputPaths.h"

#include <map>
#include <vector>

namespace crossover::board {
namespace {

using circuit::Netlist;
using circuit::PartIndex;
using circuit::PartKind;

// The number of the block a part belongs to: its op-amp's designator's number (U2 -> 2), the
// input stage's op-amp for the fixed parts.
int BlockNumberOf(PartIndex part) {
    PartIndex amp = circuit::InputStage.opAmp;
    const circuit::NetlistPart& p = Netlist[part];
    if (p.source.form == circuit::ValueSource::Form::SectionRow) {
        amp = circuit::BlockOf(p.source.section).opAmp;
    }
    const std::string name = circuit::DesignatorOf(amp);
    // Everything from the first digit on is read as the number, so a designator without digits
    // makes substr throw.
    return std::stoi(name.substr(name.find_first_of("0123456789")));
}

// Puts a backslash before each quote or backslash, so that a"b is written as "a\"b" and the text
// cannot end its own string early.
std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + '"';
}

// Filled by position in the calls to Add. All the members are strings, so the compiler does not
// notice two of them swapped.
struct Component {
    std::string reference, value, footprint;
    std::string diagram; // the diagram's designators it stands for; empty for the board's own
    std::string library, symbol, description;
};

// Components keep the order in which they were added, while nets are sorted by name.
class Board {
public:
    void Add(Component component) { components_.push_back(std::move(component)); }
    void Connect(const std::string& net, const std::string& reference, int pin) {
        // The first use of a name creates its net, so a misspelled name gives a separate net and
        // no error.
        nets_[net].emplace_back(reference, pin);
    }

    std::string Text() const {
        // The export and components lists are left open here. The components list is closed just
        // before the nets begin, and the last line closes the nets and the export.
        std::string text = "(export (version \"E\")\n"
                           "  (design\n"
                           "    (source \"virir-design\")\n"
                           "    (tool \"virir-design\"))\n"
                           "  (components";
        for (const Component& c : components_) {
            text += "\n    (comp (ref " + Quoted(c.reference) + ")\n      (value " +
                    Quoted(c.value) + ")\n      (footprint " + Quoted(c.footprint) + ")";
            if (!c.diagram.empty()) {
                text += "\n      (fields\n        (field (name \"Diagram\") " + Quoted(c.diagram) +
                        "))";
            }
            text += "\n      (libsource (lib " + Quoted(c.library) + ") (part " + Quoted(c.symbol) +
                    ") (description " + Quoted(c.description) +
                    "))\n      (sheetpath (names \"/\") " + "(tstamps \"/\")))";
        }
        text += ")\n  (nets";
        // Codes count from 1 in the order of the names, so a new net can shift the codes of those
        // sorted after it.
        int code = 1;
        for (const auto& [name, nodes] : nets_) {
            text += "\n    (net (code " + Quoted(std::to_string(code++)) + ") (name " +
                    Quoted(name) + ")";
            for (const auto& [reference, pin] : nodes) {
                text += "\n      (node (ref " + Quoted(reference) + ") (pin " +
                        Quoted(std::to_string(pin)) + "))";
            }
            text += ")";
        }
        return text + "))\n";
    }

private:
    std::vector<Component> components_;
    std::map<std::string, std::vector<std::pair<std::string, int>>> nets_;
};

constexpr std::string_view PositiveRail = "+15V", NegativeRail = "-15V", Ground = "GND";

} // namespace

// Gives 100 times the block number plus the part's place among the parts of its kind in that
// block: the third resistor of block 2 is R203, and its first capacitor C201. References stay
// distinct while a block has fewer than 100 parts of a kind. Reordering the netlist can renumber
// them. Meant for resistors and capacitors, since any kind but a capacitor gets an R.
std::string BoardReferenceOf(PartIndex part) {
    const int block = BlockNumberOf(part);
    int index = 0;
    for (PartIndex i = 0; i <= part; ++i) {
        // The comparison adds 0 or 1, and the loop includes the part itself, so the count starts
        // at 1.
        index += Netlist[i].kind == Netlist[part].kind && BlockNumberOf(i) == block;
    }
    const char letter = Netlist[part].kind == PartKind::Capacitor ? 'C' : 'R';
    return letter + std::to_string(100 * block + index);
}

std::string KicadNetlist(const circuit::PartValues& values, const parts::FitOptions& fit,
                         OpAmpPackaging packaging, Mounting mounting, std::string_view opAmpPart,
                         const circuit::StageNetlist& stages) {
    Board board;
    // The resistors and capacitors, valued and rated as the bill lists them.
    std::map<std::string, const BomLine*> lineOf;
    // The map above points into this vector, so it has to stay alive and unchanged until the last
    // lookup.
    const auto bill = BillOf(values, fit, packaging, mounting, opAmpPart, stages);
    // The footprints of the bill's own lines, for the parts the loop below adds.
    const auto footprintOfLine = [&bill](std::string_view designator) {
        for (const BomLine& line : bill) {
            for (const std::string& d : line.designators) {
                if (d == designator) {
                    return line.footprint;
                }
            }
        }
        // Spelled as a string because both returns of the lambda must have the same type.
        return std::string();
    };
    for (const BomLine& line : bill) {
        for (const std::string& d : line.designators) {
            lineOf[d] = &line;
        }
    }
    for (PartIndex i = 0; i < circuit::PartCount; ++i) {
        const circuit::NetlistPart& p = Netlist[i];
        // Op-amps are added by package further down, since two of them can share one component.
        if (p.kind == PartKind::OpAmp) {
            continue;
        }
        const std::string designator = circuit::DesignatorOf(i);
        // The bill is built from the same netlist and stages, so every resistor and capacitor has
        // a line; at would throw if one were missing.
        const BomLine& line = *lineOf.at(designator);
        const std::string reference = BoardReferenceOf(i);
        const bool capacitor = p.kind == PartKind::Capacitor;
        board.Add({reference, line.value, line.footprint, designator, "Device",
                   capacitor ? "C" : "R", circuit::PlaceOf(i)});
        board.Connect(std::string(circuit::NameOf(p.nodes[0])), reference, 1);
        board.Connect(std::string(circuit::NameOf(p.nodes[1])), reference, 2);
    }
    // The stages' resistors and capacitors, under their own designators.
    for (const circuit::StagePart& p : stages.parts) {
        if (p.kind == PartKind::OpAmp) {
            continue;
        }
        const BomLine& line = *lineOf.at(p.designator);
        const bool capacitor = p.kind == PartKind::Capacitor;
        board.Add({p.designator, line.value, line.footprint, p.designator, "Device",
                   capacitor ? "C" : "R", "stage after an output"});
        board.Connect(stages.NameOfNode(p.nodes[0]), p.designator, 1);
        board.Connect(stages.NameOfNode(p.nodes[1]), p.designator, 2);
    }
    // The op-amps, a package at a time, each with its decoupling.
    const bool dual = packaging == OpAmpPackaging::Dual;
    const std::vector<std::string> decoupling = DecouplingDesignators(packaging, stages);
    // Runs on across packages, two per package: the first takes CD1 and CD2, the second CD3 and
    // CD4. The list is made from the same packaging and stages, so it holds exactly enough.
    std::size_t nextDecoupling = 0;
    for (const OpAmpPackage& package : PackagesOf(packaging, stages)) {
        std::string diagram;
        for (const PackagedOpAmp& amp : package.opAmps) {
            diagram += (diagram.empty() ? "" : " ") + amp.designator;
        }
        board.Add(
            {package.designator, std::string(opAmpPart),
             footprintOfLine(package.opAmps.front().designator), diagram, "Amplifier_Operational",
             dual ? "Dual_OpAmp" : "OpAmp",
             package.spareHalf ? "spare half wired as a follower with its input grounded" : ""});
        // Inverting, non-inverting and output pins of each half.
        const std::array<std::array<int, 3>, 2> halves =
            dual ? std::array<std::array<int, 3>, 2>{{{2, 3, 1}, {6, 5, 7}}}
                 : std::array<std::array<int, 3>, 2>{{{2, 3, 6}, {0, 0, 0}}};
        // The columns of halves follow the order of an op-amp's nodes. A single package holds one
        // op-amp, so its row of zeros is not read.
        for (std::size_t h = 0; h < package.opAmps.size(); ++h) {
            const auto& nodes = package.opAmps[h].nodes;
            for (std::size_t k = 0; k < 3; ++k) {
                board.Connect(nodes[k], package.designator, halves[h][k]);
            }
        }
        if (package.spareHalf) {
            // Only a dual holding one op-amp has a spare, so this picks the second row: pins 6 and
            // 7 are tied together and pin 5 is grounded. Packages are filled in order, so only the
            // last can have a spare, and the net name serves one package at most.
            const auto& spare = halves[package.opAmps.size()];
            board.Connect("SPARE_FOLLOWER", package.designator, spare[0]);
            board.Connect("SPARE_FOLLOWER", package.designator, spare[2]);
            board.Connect(std::string(Ground), package.designator, spare[1]);
        }
        board.Connect(std::string(PositiveRail), package.designator, dual ? 8 : 7);
        board.Connect(std::string(NegativeRail), package.designator, 4);
        // The positive rail comes first, so odd CD numbers sit on +15V and even ones on -15V.
        for (const std::string_view rail : {PositiveRail, NegativeRail}) {
            const std::string& reference = decoupling[nextDecoupling++];
            // The value is written out here and not taken from the bill, so it has to change along
            // with DecouplingFarads.
            board.Add({reference, "100n", footprintOfLine(reference), "", "Device", "C",
                       "decoupling " + std::string(rail) + " at " + package.designator});
            board.Connect(std::string(rail), reference, 1);
            board.Connect(std::string(Ground), reference, 2);
        }
    }
    // The input, the three outputs (each after its way's stages) and the power inlet.
    const std::array<std::string, 4> terminals{
        std::string(circuit::NameOf(circuit::InputStage.input)),
        stages.NameOfNode(stages.outputs[0]), stages.NameOfNode(stages.outputs[1]),
        stages.NameOfNode(stages.outputs[2])};
    // Checks the outputs before any stage at compile time; the nodes in stages.outputs are known
    // only at run time.
    static_assert(circuit::OutputNodes[0] == circuit::BlockOf(circuit::OutputBlocks[0]).output &&
                      circuit::OutputNodes[1] ==
                          circuit::BlockOf(circuit::OutputBlocks[1]).output &&
                      circuit::OutputNodes[2] == circuit::BlockOf(circuit::OutputBlocks[2]).output,
                  "each output's terminal is its block's output before any stage");
    // Pairs the terminals with J1 to J4 by position, in the order the bill's connector note gives:
    // input, high, mid, low.
    for (std::size_t t = 0; t < terminals.size(); ++t) {
        const std::string reference(ConnectorDesignators[t]);
        const std::string& node = terminals[t];
        board.Add({reference, node, footprintOfLine(reference), "", "Connector", "Conn_01x02",
                   t == 0 ? "input" : "output"});
        board.Connect(node, reference, 1);
        board.Connect(std::string(Ground), reference, 2);
    }
    const std::string power(ConnectorDesignators[4]);
    board.Add(
        {power, "power", footprintOfLine(power), "", "Connector", "Conn_01x03", "+15V GND -15V"});
    // The pin order has to match the bill's note for J5, which tells the builder how to wire the
    // supply.
    board.Connect(std::string(PositiveRail), power, 1);
    board.Connect(std::string(Ground), power, 2);
    board.Connect(std::string(NegativeRail), power, 3);
    return board.Text();
}

} // namespace crossover::board
