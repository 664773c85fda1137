/*
 * Turns the fitted part values, the fixed netlist and the added stages into the lines of a bill of
 * materials. BillOf groups resistors and capacitors by kind and value, derives material, rating
 * and package from the value, then appends op-amps, decoupling and connectors. PackagesOf decides
 * which op-amps share a package, and the op-amp line, the number of decoupling capacitors and
 * their designators all follow from it. They agree only when called with the same packaging and
 * stages.
 */
#include "design/BillOfMaterials.h"

#include "circuit/CrossoverTopology.h"
#include "design/EngineeringValue.h"
#include "design/TextTable.h"

#include <algorithm>
#include <array>
#include <map>
#include <tuple>

namespace crossover::design {
namespace {

using circuit::Netlist;
using circuit::PartIndex;
using circuit::PartKind;

// C0G/NP0 ceramics are stable and free of the voltage and temperature dependence an audio
// filter hears, up to about 10 nF; film beyond, polypropylene while it stays small, polyester
// above. Never an electrolytic in the signal path.
constexpr double LargestCeramic = 10e-9;
// In farads, like the limit above: 1 uF is the last value given polypropylene.
constexpr double LargestPolypropylene = 1e-6;
// The value of each decoupling capacitor; these are billed on their own line, outside the grouping
// by value.
constexpr double DecouplingFarads = 100e-9;

// The factor 1 + 1e-9 keeps a value that is nominally at a limit, but a rounding error above it,
// on the lower side. So 10 nF is C0G/NP0, 22 nF polypropylene and 2.2 uF polyester.
std::string Dielectric(double farads) {
    if (farads <= LargestCeramic * (1 + 1e-9)) {
        return "C0G/NP0";
    }
    return farads <= LargestPolypropylene * (1 + 1e-9) ? "polypropylene film" : "polyester film";
}

// At least the span of the rails, in the nearest rating these dielectrics are sold with.
std::string CapacitorRating(const std::string& dielectric) {
    // A capacitor may see one rail against the other, hence twice RailVolts: rails of 15 V give 30
    // V, and the 50 V or 63 V rating prevails.
    const double span = 2 * RailVolts;
    const double rating = dielectric.ends_with("film") ? 63 : 50;
    return Significant(std::max(rating, span), 3) + " V";
}

// Twice the dissipation of a sine at the rails' full swing across the resistor, rounded up to a
// common rating.
std::string ResistorRating(double ohms) {
    // A sine whose peak is RailVolts dissipates V * V / 2 / R on average. With 15 V across 1 kohm
    // that is 0.1125 W, doubled 0.225 W, so 0.25 W will do; 470 ohm gives 0.479 W doubled and
    // moves up to 0.5 W.
    const double watts = RailVolts * RailVolts / 2 / ohms;
    for (const double rating : {0.25, 0.5, 1.0, 2.0}) {
        if (2 * watts <= rating) {
            return Significant(rating, 3) + " W";
        }
    }
    return "2 W";
}

// Six significant digits hide the rounding of the multiplication, so 0.01 reads as 1 %.
std::string Percent(double fraction) {
    return Significant(100 * fraction, 6) + " %";
}

// The dielectric must be settled first, since a surface-mount film capacitor takes the larger 1206
// where ceramics and resistors take 0805.
std::string PassivePackage(PartKind kind, const std::string& dielectric, Mounting mounting) {
    if (mounting == Mounting::SurfaceMount) {
        return kind == PartKind::Capacitor && dielectric.ends_with("film") ? "1206" : "0805";
    }
    return kind == PartKind::Resistor ? "axial" : "radial";
}

} // namespace

// Lists the op-amps of the netlist and then those of the stages, and fills packages in that order.
// Adding stages therefore leaves the earlier op-amps in their packages, except that a half left
// spare may be taken.
std::vector<OpAmpPackage> PackagesOf(OpAmpPackaging packaging,
                                     const circuit::StageNetlist& stages) {
    std::vector<PackagedOpAmp> opAmps;
    for (PartIndex i = 0; i < circuit::PartCount; ++i) {
        if (Netlist[i].kind == PartKind::OpAmp) {
            const auto& n = Netlist[i].nodes;
            // The first three nodes are stored by name, because netlist nodes and stage nodes are
            // numbered and named by different sources.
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
    // Five op-amps in duals give three packages: the steps start at 0, 2 and 4, and the inner
    // limit stops the last at one op-amp, which marks its other half spare.
    for (std::size_t first = 0; first < opAmps.size(); first += perPackage) {
        // The number comes from the packages already stored, so the first is IC1; it must be taken
        // before the push.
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

// Two capacitors to a package, numbered through: three packages give CD1 to CD6. BillOf uses the
// same factor for the quantity.
std::vector<std::string> DecouplingDesignators(OpAmpPackaging packaging,
                                               const circuit::StageNetlist& stages) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < 2 * PackagesOf(packaging, stages).size(); ++i) {
        names.push_back("CD" + std::to_string(i + 1));
    }
    return names;
}

// Values are matched to the netlist by part index, and fit must be the one they were fitted with,
// as it names the series and tolerance of each line.
std::vector<BomLine> BillOf(const circuit::PartValues& values, const parts::FitOptions& fit,
                            OpAmpPackaging packaging, Mounting mounting,
                            const circuit::StageNetlist& stages) {
    std::vector<BomLine> bill;
    // Resistors first, then capacitors, each by ascending value; parts in the netlist's order,
    // then the stages'.
    std::map<std::tuple<PartKind, double>, std::vector<std::string>> groups;
    for (PartIndex i = 0; i < circuit::PartCount; ++i) {
        if (Netlist[i].kind != PartKind::OpAmp) {
            // Equal values share a line only when the doubles are identical, which holds for
            // members of a series taken from the same table. Op-amps are skipped here because they
            // are counted by package.
            groups[{Netlist[i].kind, values[i]}].push_back(circuit::DesignatorOf(i));
        }
    }
    for (const circuit::StagePart& p : stages.parts) {
        if (p.kind != PartKind::OpAmp) {
            groups[{p.kind, p.value}].push_back(p.designator);
        }
    }
    for (const auto& [key, members] : groups) {
        const auto [kind, value] = key;
        const bool capacitor = kind == PartKind::Capacitor;
        const parts::Series series = capacitor ? fit.capacitors : fit.resistors;
        BomLine line{members.size(),
                     capacitor ? "capacitor" : "resistor",
                     EngineeringValue(value, kind, UnitSigns::Ascii),
                     {},
                     std::string(parts::NameOf(series)),
                     Percent(parts::ToleranceOf(series)),
                     capacitor ? Dielectric(value) : "metal film",
                     "",
                     "",
                     ""};
        // Rating and package wait until the line exists because both depend on the dielectric
        // chosen in it.
        line.rating = capacitor ? CapacitorRating(line.dielectric) : ResistorRating(value);
        line.package = PassivePackage(kind, line.dielectric, mounting);
        line.designators = members;
        if (!parts::IsMember(series, value)) {
            // A fixed part of the input stage: under the coarsest series that holds it, as the
            // parts list names it.
            line.series.clear();
            for (const parts::Series coarser : parts::AllSeries) {
                // The first match is kept, so the result depends on AllSeries running from coarse
                // to fine. If none holds the value, the series stays blank.
                if (line.series.empty() && parts::IsMember(coarser, value)) {
                    line.series = parts::NameOf(coarser);
                }
            }
            line.note = "fixed value of the input stage";
        }
        bill.push_back(std::move(line));
    }
    const auto packages = PackagesOf(packaging, stages);
    // The quantity counts packages to buy, while the designators filled in below name the op-amps
    // inside them, so with duals the two differ.
    BomLine amps{packages.size(),
                 "op-amp",
                 packaging == OpAmpPackaging::Dual ? std::string(circuit::OpAmpType) + " dual"
                                                   : std::string(circuit::OpAmpType),
                 {},
                 "",
                 "",
                 "",
                 "+-" + Significant(RailVolts, 3) + " V",
                 mounting == Mounting::SurfaceMount ? "SOIC-8" : "DIP-8",
                 ""};
    for (const OpAmpPackage& package : packages) {
        std::string held = package.designator;
        for (const PackagedOpAmp& amp : package.opAmps) {
            amps.designators.push_back(amp.designator);
            held += ' ' + amp.designator;
        }
        // An op-amp left with open inputs may oscillate or saturate, so the spare half is given a
        // defined connection, and both the note and the package text tell the builder.
        if (package.spareHalf) {
            held += " and a spare half wired as a follower with its input grounded";
            amps.package += "; spare half of " + package.designator + " a grounded follower";
        }
        // Packages are separated by semicolons, each one's designator being followed by its
        // op-amps.
        amps.note += (amps.note.empty() ? "" : "; ") + held;
    }
    bill.push_back(amps);
    bill.push_back({2 * packages.size(), "capacitor",
                    EngineeringValue(DecouplingFarads, PartKind::Capacitor, UnitSigns::Ascii),
                    DecouplingDesignators(packaging, stages), "E6",
                    Percent(parts::ToleranceOf(parts::Series::E6)), "X7R", CapacitorRating("X7R"),
                    mounting == Mounting::SurfaceMount ? "0805" : "radial",
                    "decoupling: one from each rail to ground at every op-amp package"});
    // The power connector has three pins and its own line, hence one fewer than all the connectors
    // here.
    bill.push_back({ConnectorDesignators.size() - 1,
                    "connector",
                    "2 pins",
                    {"J1", "J2", "J3", "J4"},
                    "",
                    "",
                    "",
                    "",
                    "pin header",
                    "signal and ground: J1 input, J2 high, J3 mid, J4 low"});
    bill.push_back(
        {1, "connector", "3 pins", {"J5"}, "", "", "", "", "pin header", "power: +15V, GND, -15V"});
    return bill;
}

} // namespace crossover::design
