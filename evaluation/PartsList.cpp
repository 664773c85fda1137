#include "evaluation/PartsList.h"

#include "circuit/BlockTopology.h"
#include "circuit/CrossoverTransfer.h"
#include "circuit/DiagramPlace.h"
#include "evaluation/DesignWarnings.h"
#include "evaluation/Stages.h"

#include <algorithm>

namespace crossover::evaluation {
namespace {

using circuit::Netlist;
using circuit::PartIndex;
using circuit::PartKind;

// The block a part belongs to: its section row's, or the block its op-amp drives; nothing for
// the input stage.
std::optional<calc::SectionKind> SectionOfPart(PartIndex part) {
    const circuit::NetlistPart& p = Netlist[part];
    if (p.source.form == circuit::ValueSource::Form::SectionRow) {
        return p.source.section;
    }
    for (std::size_t s = 0; s < 4; ++s) {
        const auto section = static_cast<calc::SectionKind>(s);
        if (circuit::BlockOf(section).opAmp == part) {
            return section;
        }
    }
    return std::nullopt;
}

// A fitted part is a member of the series asked for. A fixed part of the input stage keeps its
// value: it is listed under the series that holds it (parts::SeriesHolding).
std::optional<parts::Series> SeriesOf(PartIndex part, double value, parts::Series asked) {
    if (Netlist[part].source.form == circuit::ValueSource::Form::SectionRow) {
        return asked;
    }
    const parts::Series holding = parts::SeriesHolding(asked, value);
    return parts::IsMember(holding, value) ? std::optional(holding) : std::nullopt;
}

} // namespace

std::vector<ListedPart> ListParts(const circuit::PartValues& values, const parts::FitOptions& fit,
                                  std::string_view opAmpType) {
    // The grade of each kind's series, as the tolerance analysis assumes it: what the list tells
    // to buy.
    std::vector<ListedPart> list;
    for (PartIndex i = 0; i < circuit::PartCount; ++i) {
        const PartKind kind = Netlist[i].kind;
        ListedPart part{i, SectionOfPart(i), circuit::DesignatorOf(i), kind, values[i], {}, {}, {}};
        if (kind == PartKind::OpAmp) {
            part.type = opAmpType;
        }
        if (kind != PartKind::OpAmp) {
            const bool capacitor = kind == PartKind::Capacitor;
            part.series = SeriesOf(i, values[i], capacitor ? fit.capacitors : fit.resistors);
            // The grade of the series the part is bought from: a fixed part under a series of its
            // own carries that series' grade, not the fitted parts'.
            part.tolerancePercent = 100 * parts::ToleranceOf(part.series.value_or(
                                              capacitor ? fit.capacitors : fit.resistors));
        }
        list.push_back(std::move(part));
    }
    // The input stage first, then the sections in the circuit's order, as every output gives
    // them: high, mid-high, mid-low, low; within each, the netlist's order.
    const auto rank = [](const ListedPart& p) {
        return p.section ? 1 + static_cast<int>(*p.section) : 0;
    };
    std::stable_sort(list.begin(), list.end(), [&rank](const ListedPart& a, const ListedPart& b) {
        return rank(a) < rank(b);
    });
    return list;
}

base::Checked<FittedParts> FitParts(const DesignInputs& design) {
    // The precision does not matter to a fit: the values come from the series.
    base::Checked<ChosenValues> chosen =
        ChooseValues(design.corners, circuit::ValuePrecision::Displayed, design.series);
    if (!chosen) {
        return base::Checked<FittedParts>::Failure(chosen.error());
    }
    std::vector<ListedPart> list = ListParts(chosen->values, design.series, design.opAmpType.name);
    const circuit::CrossoverRational crossover(chosen->values, design.model);
    circuit::DesignFigures figures = circuit::FiguresOf(crossover, design.corners);
    Warnings warnings{chosen->warnings, WarningsAbout(design.corners, design.model, figures)};
    // The stages after the outputs, fitted from the same series, with how far each strays.
    base::Checked<BuiltStages> ideal = BuildStages(design.stages, design.corners, std::nullopt);
    if (!ideal) {
        return base::Checked<FittedParts>::Failure(ideal.error());
    }
    return FittedParts{*chosen, std::move(list), std::move(figures),
                       parts::FitStages(ideal->netlist, design.series), std::move(warnings)};
}

} // namespace crossover::evaluation
