#include "board/BillOfMaterials.h"

#include "base/NumberText.h"
#include "circuit/CrossoverTopology.h"
#include "circuit/EngineeringValue.h"

#include <algorithm>
#include <array>
#include <map>
#include <tuple>

namespace crossover::board {
namespace {

using circuit::Netlist;
using circuit::PartIndex;
using circuit::PartKind;

// C0G/NP0 ceramics are stable and free of the voltage and temperature dependence an audio
// filter hears, as far as they are made in a package at 50 V: about 10 nF in an 0805 and in a
// 5 mm disc, 100 nF in a 1206. Film beyond, polyester in the through-hole boxes of KiCad's
// standard library, which hold up to 1 uF at 63 V on a 5 mm pitch (no SMD film of those values
// comes in an 0805 or 1206). Never an electrolytic in the signal path.
constexpr double LargestCeramicThroughHole = 10e-9;
constexpr double LargestCeramic0805 = 10e-9;
constexpr double LargestCeramic1206 = 100e-9;
constexpr double DecouplingFarads = 100e-9;

struct CapacitorChoice {
    std::string dielectric, package, footprint;
};

// Film boxes of 5 mm pitch by the largest value each holds at 63 V, then one of 10 mm pitch.
struct FilmBox {
    double farads;
    const char* package;
    const char* footprint;
};
constexpr std::array<FilmBox, 4> FilmBoxes{{
    {100e-9, "box 7.2x2.5 mm", "Capacitor_THT:C_Rect_L7.2mm_W2.5mm_P5.00mm_FKS2_FKP2_MKS2_MKP2"},
    {470e-9, "box 7.2x4.5 mm", "Capacitor_THT:C_Rect_L7.2mm_W4.5mm_P5.00mm_FKS2_FKP2_MKS2_MKP2"},
    {1e-6, "box 7.2x5.5 mm", "Capacitor_THT:C_Rect_L7.2mm_W5.5mm_P5.00mm_FKS2_FKP2_MKS2_MKP2"},
    {INFINITY, "box 13x6 mm", "Capacitor_THT:C_Rect_L13.0mm_W6.0mm_P10.00mm_FKS3_FKP3_MKS4"},
}};

CapacitorChoice ChooseCapacitor(double farads, Mounting mounting) {
    const auto atMost = [farads](double limit) { return farads <= limit * (1 + 1e-9); };
    if (mounting == Mounting::SurfaceMount) {
        if (atMost(LargestCeramic0805)) {
            return {"C0G/NP0", "0805", "Capacitor_SMD:C_0805_2012Metric"};
        }
        if (atMost(LargestCeramic1206)) {
            return {"C0G/NP0", "1206", "Capacitor_SMD:C_1206_3216Metric"};
        }
    } else if (atMost(LargestCeramicThroughHole)) {
        return {"C0G/NP0", "radial", "Capacitor_THT:C_Disc_D5.0mm_W2.5mm_P5.00mm"};
    }
    for (const FilmBox& box : FilmBoxes) {
        if (atMost(box.farads)) {
            return {"polyester film", box.package, box.footprint};
        }
    }
    return {"polyester film", FilmBoxes.back().package, FilmBoxes.back().footprint};
}

// At least the span of the rails, in the nearest rating these dielectrics are sold with.
std::string CapacitorRating(const std::string& dielectric) {
    const double span = 2 * RailVolts;
    const double rating = dielectric.ends_with("film") ? 63 : 50;
    return base::Significant(std::max(rating, span), 3) + " V";
}

// A resistor's packages in the order of their rating: what each carries at 70 degrees C.
struct ResistorPackage {
    const char* name;
    double watts;
    const char* footprint;
};
constexpr std::array<ResistorPackage, 3> ThroughHoleResistors{{
    {"axial DIN0207", 0.25, "Resistor_THT:R_Axial_DIN0207_L6.3mm_D2.5mm_P10.16mm_Horizontal"},
    {"axial DIN0414", 0.5, "Resistor_THT:R_Axial_DIN0414_L11.9mm_D4.5mm_P15.24mm_Horizontal"},
    {"axial DIN0617", 1.0, "Resistor_THT:R_Axial_DIN0617_L17.0mm_D6.0mm_P20.32mm_Horizontal"},
}};
constexpr std::array<ResistorPackage, 3> SurfaceResistors{{
    {"0805", 0.125, "Resistor_SMD:R_0805_2012Metric"},
    {"1206", 0.25, "Resistor_SMD:R_1206_3216Metric"},
    {"2512", 1.0, "Resistor_SMD:R_2512_6332Metric"},
}};

// How far a node can swing at full output: not at all at ground or at an op-amp's inverting
// input, held there by its feedback; up to a rail anywhere else.
double SwingVolts(circuit::Node node) {
    if (node == circuit::Node::Gnd) {
        return 0;
    }
    for (const circuit::NetlistPart& p : Netlist) {
        if (p.kind == PartKind::OpAmp && p.nodes[0] == node) {
            return 0;
        }
    }
    return RailVolts;
}

// The same for a node of the circuit with its stages: the netlist's own nodes as above, a
// stage's by the stages' op-amps.
double SwingVolts(circuit::StageNode node, const circuit::StageNetlist& stages) {
    if (node < circuit::NodeCount) {
        return SwingVolts(static_cast<circuit::Node>(node));
    }
    for (const circuit::StagePart& p : stages.parts) {
        if (p.kind == PartKind::OpAmp && p.nodes[0] == node) {
            return 0;
        }
    }
    return RailVolts;
}

// The most a resistor can dissipate at full output: a sine whose peak is the most its two ends
// can swing apart, V^2 / 2R (the rails' whole span between two driven nodes), but never more
// than the op-amp's output current can drive through it, I^2 R / 2; twice that, for margin.
double ResistorWatts(double volts, double ohms, double outputAmps) {
    return 2 * std::min(volts * volts / 2 / ohms, outputAmps * outputAmps * ohms / 2);
}

// A part of one line of the bill: its designator, and for a resistor the most its two ends can
// swing apart.
struct GroupMember {
    std::string designator;
    double swingVolts;
};

std::string Percent(double fraction) {
    return base::Significant(100 * fraction, 6) + " %";
}

} // namespace

base::Checked<OpAmpPart> OpAmpPartOf(std::string_view type, std::string_view packages) {
    using Result = base::Checked<OpAmpPart>;
    const auto row = circuit::FindOpAmpType(type);
    if (!row) {
        return Result::Failure("--opamp-type: \"" + std::string(type) +
                               "\" is not an op-amp type this program knows");
    }
    const std::string_view named = circuit::SpelledOpAmpType(type);
    std::string_view wanted = packages;
    if (wanted.empty()) {
        wanted = named == row->dualPart || row->singlePart.empty() ? "dual" : "single";
    }
    const bool dual = wanted == "dual";
    const std::string_view number = dual ? row->dualPart : row->singlePart;
    if (!number.empty()) {
        return OpAmpPart{number, dual ? OpAmpPackaging::Dual : OpAmpPackaging::Single};
    }
    // Refused in one line: the types that do come so.
    std::vector<std::string_view> others;
    for (const circuit::OpAmpFigures& r : circuit::OpAmpTypes) {
        const std::string_view part = dual ? r.dualPart : r.singlePart;
        if (!part.empty()) {
            others.push_back(part);
        }
    }
    std::string list;
    for (std::size_t i = 0; i < others.size(); ++i) {
        list += std::string(i == 0                   ? ""
                            : i + 1 == others.size() ? " and "
                                                     : ", ") +
                std::string(others[i]);
    }
    return Result::Failure("--packages " + std::string(wanted) + ": " + std::string(named) +
                           " comes only as a " + (dual ? "single" : "dual") + "; " + list +
                           " come as " + (dual ? "duals" : "singles"));
}

std::vector<OpAmpPackage> PackagesOf(OpAmpPackaging packaging,
                                     const circuit::StageNetlist& stages) {
    std::vector<PackagedOpAmp> opAmps;
    for (PartIndex i = 0; i < circuit::PartCount; ++i) {
        if (Netlist[i].kind == PartKind::OpAmp) {
            const auto& n = Netlist[i].nodes;
            opAmps.push_back(
                {circuit::DesignatorOf(i),
                 {std::string(circuit::NameOf(n[0])), std::string(circuit::NameOf(n[1])),
                  std::string(circuit::NameOf(n[2]))}});
        }
    }
    for (const circuit::StagePart& p : stages.parts) {
        if (p.kind == PartKind::OpAmp) {
            opAmps.push_back({p.designator,
                              {stages.NameOfNode(p.nodes[0]), stages.NameOfNode(p.nodes[1]),
                               stages.NameOfNode(p.nodes[2])}});
        }
    }
    std::vector<OpAmpPackage> packages;
    const std::size_t perPackage = packaging == OpAmpPackaging::Dual ? 2 : 1;
    for (std::size_t first = 0; first < opAmps.size(); first += perPackage) {
        OpAmpPackage package{"", {}, false};
        for (std::size_t k = first; k < std::min(first + perPackage, opAmps.size()); ++k) {
            package.opAmps.push_back(opAmps[k]);
        }
        package.spareHalf = package.opAmps.size() < perPackage;
        package.designator = "IC" + std::to_string(packages.size() + 1);
        packages.push_back(package);
    }
    return packages;
}

std::vector<std::string> DecouplingDesignators(OpAmpPackaging packaging,
                                               const circuit::StageNetlist& stages) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < 2 * PackagesOf(packaging, stages).size(); ++i) {
        names.push_back("CD" + std::to_string(i + 1));
    }
    return names;
}

std::vector<BomLine> BillOf(const circuit::PartValues& values, const parts::FitOptions& fit,
                            OpAmpPackaging packaging, Mounting mounting, std::string_view opAmpPart,
                            const circuit::StageNetlist& stages) {
    const auto type = circuit::FindOpAmpType(opAmpPart);
    const double outputAmps = (type ? *type : circuit::DiagramOpAmp).outputCurrentMilliamps / 1000;
    std::vector<BomLine> bill;
    // Resistors first, then capacitors, each by ascending value; parts in the netlist's order,
    // then the stages'.
    std::map<std::tuple<PartKind, double>, std::vector<GroupMember>> groups;
    for (PartIndex i = 0; i < circuit::PartCount; ++i) {
        if (Netlist[i].kind != PartKind::OpAmp) {
            const auto& n = Netlist[i].nodes;
            groups[{Netlist[i].kind, values[i]}].push_back(
                {circuit::DesignatorOf(i), SwingVolts(n[0]) + SwingVolts(n[1])});
        }
    }
    for (const circuit::StagePart& p : stages.parts) {
        if (p.kind != PartKind::OpAmp) {
            groups[{p.kind, p.value}].push_back(
                {p.designator, SwingVolts(p.nodes[0], stages) + SwingVolts(p.nodes[1], stages)});
        }
    }
    for (const auto& [key, members] : groups) {
        const auto [kind, value] = key;
        const bool capacitor = kind == PartKind::Capacitor;
        const parts::Series series = capacitor ? fit.capacitors : fit.resistors;
        BomLine line{members.size(),
                     capacitor ? "capacitor" : "resistor",
                     circuit::EngineeringValue(value, kind, circuit::UnitSigns::Ascii),
                     {},
                     std::string(parts::NameOf(series)),
                     Percent(parts::ToleranceOf(series)),
                     "",
                     "",
                     "",
                     ""};
        if (capacitor) {
            const CapacitorChoice choice = ChooseCapacitor(value, mounting);
            line.dielectric = choice.dielectric;
            line.package = choice.package;
            line.footprint = choice.footprint;
            line.rating = CapacitorRating(line.dielectric);
        } else {
            const bool smd = mounting == Mounting::SurfaceMount;
            line.dielectric = smd ? "thin film" : "metal film";
            const auto& packages = smd ? SurfaceResistors : ThroughHoleResistors;
            double watts = 0;
            for (const GroupMember& member : members) {
                watts = std::max(watts, ResistorWatts(member.swingVolts, value, outputAmps));
            }
            const ResistorPackage* chosen = &packages.back();
            for (const ResistorPackage& p : packages) {
                if (watts <= p.watts && chosen == &packages.back()) {
                    chosen = &p;
                }
            }
            line.package = chosen->name;
            line.footprint = chosen->footprint;
            line.rating = base::Significant(chosen->watts, 3) + " W";
        }
        for (const GroupMember& member : members) {
            line.designators.push_back(member.designator);
        }
        if (!parts::IsMember(series, value)) {
            // A fixed part of the input stage: under the coarsest series that holds it, as the
            // parts list names it.
            const parts::Series holding = parts::SeriesHolding(series, value);
            line.series = parts::IsMember(holding, value) ? parts::NameOf(holding) : "";
            line.tolerance = Percent(parts::ToleranceOf(holding));
            line.note = "fixed value of the input stage";
        }
        bill.push_back(std::move(line));
    }
    const auto packages = PackagesOf(packaging, stages);
    BomLine amps{packages.size(),
                 "op-amp",
                 std::string(opAmpPart),
                 {},
                 "",
                 "",
                 "",
                 "+-" + base::Significant(RailVolts, 3) + " V",
                 mounting == Mounting::SurfaceMount ? "SOIC-8" : "DIP-8",
                 "",
                 mounting == Mounting::SurfaceMount ? "Package_SO:SOIC-8_3.9x4.9mm_P1.27mm"
                                                    : "Package_DIP:DIP-8_W7.62mm"};
    for (const OpAmpPackage& package : packages) {
        std::string held = package.designator;
        for (const PackagedOpAmp& amp : package.opAmps) {
            amps.designators.push_back(amp.designator);
            held += ' ' + amp.designator;
        }
        if (package.spareHalf) {
            held += " and a spare half wired as a follower with its input grounded";
            amps.package += "; spare half of " + package.designator + " a grounded follower";
        }
        amps.note += (amps.note.empty() ? "" : "; ") + held;
    }
    bill.push_back(amps);
    bill.push_back({2 * packages.size(), "capacitor",
                    circuit::EngineeringValue(DecouplingFarads, PartKind::Capacitor,
                                              circuit::UnitSigns::Ascii),
                    DecouplingDesignators(packaging, stages), "E6",
                    Percent(parts::ToleranceOf(parts::Series::E6)), "X7R", CapacitorRating("X7R"),
                    mounting == Mounting::SurfaceMount ? "0805" : "radial",
                    "decoupling: one from each rail to ground at every op-amp package",
                    mounting == Mounting::SurfaceMount
                        ? "Capacitor_SMD:C_0805_2012Metric"
                        : "Capacitor_THT:C_Disc_D5.0mm_W2.5mm_P5.00mm"});
    bill.push_back({ConnectorDesignators.size() - 1,
                    "connector",
                    "2 pins",
                    {"J1", "J2", "J3", "J4"},
                    "",
                    "",
                    "",
                    "",
                    "pin header",
                    "signal and ground: J1 input, J2 high, J3 mid, J4 low",
                    "Connector_PinHeader_2.54mm:PinHeader_1x02_P2.54mm_Vertical"});
    bill.push_back({1,
                    "connector",
                    "3 pins",
                    {"J5"},
                    "",
                    "",
                    "",
                    "",
                    "pin header",
                    "power: +15V, GND, -15V",
                    "Connector_PinHeader_2.54mm:PinHeader_1x03_P2.54mm_Vertical"});
    return bill;
}

} // namespace crossover::board
