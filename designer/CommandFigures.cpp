/*
 * Turns evaluation results into tables of cells for the window, leaving the calculations
 * themselves to the evaluation. A sheet is built top to bottom: a table gets its headings, then
 * rows, then notes, is moved into the sheet, and the warnings are gathered last. Cells carry no
 * column name, so a row's cells must stand in the order of its headings. Parts and bill rows are
 * plain string arrays under the same rule.
 */
#include "designer/CommandFigures.h"

#include "circuit/EngineeringValue.h"
#include "circuit/Netlist.h"
#include "circuit/OutputStages.h"
#include "circuit/SectionName.h"
#include "design/CommandResults.h"
#include "noise/NoiseAnalysis.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace crossover::designer {
namespace {

// A figure, or the commands' "none" where there is none or it cannot be computed.
FigureCell NumberOrNone(const std::optional<double>& value) {
    // The value is tested for presence before it is read; an infinity or NaN, such as the decibels
    // of a zero level can give, then shows as "none" too.
    return value && std::isfinite(*value) ? FigureCell::Number(*value) : FigureCell::Text("none");
}

FigureCell NumberOrNone(double value) {
    // Wrapped in an optional so that the call goes to the overload above; passing the bare double
    // would call this one again without end.
    return NumberOrNone(std::optional(value));
}

void AddWarnings(FigureSheet& sheet, const std::vector<std::string>& warnings) {
    for (const std::string& warning : warnings) {
        // The search covers what earlier calls added as well, so a warning shared by two results
        // appears once, at the place where it first came up.
        if (std::find(sheet.warnings.begin(), sheet.warnings.end(), warning) ==
            sheet.warnings.end()) {
            sheet.warnings.push_back(warning);
        }
    }
}

std::string RangeText(const acoustic::Band& band) {
    // One unusable edge is enough to drop the whole range, so a half-open band never shows as a
    // number beside an infinity.
    if (!std::isfinite(band.lowHz) || !std::isfinite(band.highHz)) {
        return "none";
    }
    return CompactFigure(band.lowHz) + "-" + CompactFigure(band.highHz);
}

} // namespace

std::vector<std::string> WarningsOf(const evaluation::Warnings& warnings) {
    // A copy, so that appending the design's warnings leaves the result's own lists as they were.
    std::vector<std::string> all = warnings.parts;
    all.insert(all.end(), warnings.design.begin(), warnings.design.end());
    return all;
}

FigureSheet ElectricalSheet(const evaluation::ElectricalResponse& response) {
    FigureSheet sheet;
    const circuit::DesignFigures& figures = response.figures;
    FigureTable outputs{"Outputs",
                        "",
                        {{"output", ""},
                         {"pass band", "Hz"},
                         {"gain", "dB"},
                         {"phase", "\u00b0"},
                         {"lower -3 dB", "Hz"},
                         {"upper -3 dB", "Hz"},
                         {"worst deviation", "dB"},
                         {"at", "Hz"}},
                        {},
                        {}};
    for (const circuit::OutputFigures& o : figures.outputs) {
        // One cell for each of the eight headings above, in their order; the unit stands in the
        // heading, so the figures go in unscaled.
        outputs.rows.push_back({FigureCell::Text(std::string(circuit::NameOf(o.output))),
                                NumberOrNone(o.passBandHz), NumberOrNone(o.passBandGainDb),
                                NumberOrNone(o.passBandPhaseDeg), NumberOrNone(o.lowerCornerHz),
                                NumberOrNone(o.upperCornerHz), NumberOrNone(o.worstDeviationDb),
                                NumberOrNone(o.worstDeviationHz)});
    }
    outputs.notes.push_back("-3 dB: half the input's power; worst deviation: level minus ideal "
                            "Butterworth, positive when louder");
    for (const circuit::OutputFigures& o : figures.outputs) {
        // IsInverted() must imply that a pass-band phase exists, since the phase is dereferenced
        // below without a test of its own.
        if (o.IsInverted()) {
            outputs.notes.push_back("note: the " + std::string(circuit::NameOf(o.output)) +
                                    " output is inverted in its pass band (" +
                                    CompactFigure(*o.passBandPhaseDeg) + "\u00b0 at " +
                                    CompactFigure(o.passBandHz) + " Hz)");
        }
    }
    // The table is moved away here, so its rows and notes have to be complete by now.
    sheet.tables.push_back(std::move(outputs));

    FigureTable extremes{"Sum",
                         "sum, 20 Hz to 20 kHz",
                         {{"sum", ""},
                          {"lowest", "dB"},
                          {"at", "Hz"},
                          {"highest", "dB"},
                          {"at", "Hz"},
                          {"span", "dB"}},
                         {},
                         {}};
    // The row as wired comes first, then the one with the mid reversed, and the same flag picks
    // both the figures and the row's name.
    for (const bool midReversed : {false, true}) {
        const std::optional<circuit::LevelExtremes>& e =
            midReversed ? figures.sum.midReversed : figures.sum.asWired;
        // Without extremes the row still appears, its five figures filled with "none", so that
        // both polarities remain listed and the row keeps its six cells.
        if (!e) {
            extremes.rows.push_back({FigureCell::Text(design::ExtremesName(midReversed)),
                                     FigureCell::Text("none"), FigureCell::Text("none"),
                                     FigureCell::Text("none"), FigureCell::Text("none"),
                                     FigureCell::Text("none")});
            continue;
        }
        extremes.rows.push_back({FigureCell::Text(design::ExtremesName(midReversed)),
                                 NumberOrNone(e->lowestDb), NumberOrNone(e->lowestHz),
                                 NumberOrNone(e->highestDb), NumberOrNone(e->highestHz),
                                 NumberOrNone(e->SpanDb())});
    }
    // This asks whether a verdict exists, not what it is: a verdict of false also adds the note,
    // naming the wiring as it stands as the flatter one.
    if (figures.sum.midReversedIsFlatter) {
        extremes.notes.push_back("flatter: " +
                                 design::ExtremesName(*figures.sum.midReversedIsFlatter));
    }
    sheet.tables.push_back(std::move(extremes));
    AddWarnings(sheet, WarningsOf(response.warnings));
    return sheet;
}

FigureSheet AcousticSheet(const evaluation::AcousticResponse& response,
                          const evaluation::DesignInputs& design,
                          const std::vector<std::string>& electricalWarnings) {
    FigureSheet sheet;
    const acoustic::AcousticFigures& figures = response.figures;
    FigureTable ways{"Ways",
                     "",
                     {{"way", ""},
                      {"pass band", "Hz"},
                      {"mean", "dB"},
                      {"lower -3 dB", "Hz"},
                      {"upper -3 dB", "Hz"}},
                     {},
                     {}};
    for (const acoustic::AcousticWayFigures& w : figures.ways) {
        ways.rows.push_back({FigureCell::Text(std::string(circuit::NameOf(w.output))),
                             FigureCell::Text(RangeText(w.passBand)),
                             NumberOrNone(w.passBandMeanDb), NumberOrNone(w.lowerCornerHz),
                             NumberOrNone(w.upperCornerHz)});
    }
    sheet.tables.push_back(std::move(ways));

    // A single row without a name cell, unlike the electrical sum's two, because the caption
    // already states the one polarity and the band that the figures hold for.
    const acoustic::BandFigures& s = figures.sum;
    sheet.tables.push_back(
        {"Sum",
         "sum " + design::PolarityName(design.polarities) + ", " +
             CompactFigure(figures.band.lowHz) + " Hz to " + CompactFigure(figures.band.highHz) +
             " Hz",
         {{"mean", "dB"},
          {"lowest", "dB"},
          {"at", "Hz"},
          {"highest", "dB"},
          {"at", "Hz"},
          {"span", "dB"},
          {"largest deviation", "dB"},
          {"at", "Hz"}},
         {{NumberOrNone(s.meanDb), NumberOrNone(s.lowestDb), NumberOrNone(s.lowestHz),
           NumberOrNone(s.highestDb), NumberOrNone(s.highestHz), NumberOrNone(s.SpanDb()),
           NumberOrNone(s.largestDeviationDb), NumberOrNone(s.largestDeviationHz)}},
         {}});
    // What the electrical response warns of first: crossed corners or a lost pass band, which
    // the acoustic response does not say.
    AddWarnings(sheet, electricalWarnings);
    AddWarnings(sheet, WarningsOf(response.warnings));
    return sheet;
}

FigureSheet NoiseHeadroomSheet(const evaluation::NoiseResult& noise,
                               const evaluation::HeadroomResult& headroom,
                               const evaluation::DesignInputs& design) {
    FigureSheet sheet;
    FigureTable outputs{"Noise",
                        design::NoiseDescription(noise, design),
                        {{"output", ""},
                         {"20 Hz-20 kHz", "\u00b5V"},
                         {"20 Hz-20 kHz", "dBu"},
                         {"A-weighted", "\u00b5V"},
                         {"A-weighted", "dBu"},
                         {"SNR", "dB"},
                         {"SNR(A)", "dB"},
                         {"largest contributors", ""}},
                        {},
                        {}};
    // The index both names the observed point and selects its figures, so noise.observed must
    // follow the order that NameOfObserved uses.
    for (std::size_t o = 0; o < noise::ObservedCount; ++o) {
        const evaluation::ObservedNoise& s = noise.observed[o];
        // Volts are scaled to the microvolts of the heading, 0.0000025 V becoming 2.5, while the
        // dBu and signal-to-noise figures are computed from the unscaled volts.
        outputs.rows.push_back(
            {FigureCell::Text(std::string(noise::NameOfObserved(o))), NumberOrNone(s.volts * 1e6),
             NumberOrNone(noise::Dbu(s.volts)), NumberOrNone(s.weightedVolts * 1e6),
             NumberOrNone(noise::Dbu(s.weightedVolts)), NumberOrNone(noise.SnrDb(s.volts)),
             NumberOrNone(noise.SnrDb(s.weightedVolts)),
             FigureCell::Text(design::ContributorsText(s))});
    }
    outputs.notes.push_back("(signal-to-noise for " + CompactFigure(noise.settings.inputLevelDbu) +
                            " dBu at the input; each output's pass band has unity gain)");
    sheet.tables.push_back(std::move(outputs));
    // Added before the headroom's warnings, which sets their order in the sheet; one that both
    // results give is kept here and skipped later.
    AddWarnings(sheet, WarningsOf(noise.warnings));

    FigureTable nodes{"Headroom",
                      design::HeadroomDescription(headroom, design),
                      {{"node", ""},
                       {"driven by", ""},
                       {"largest gain", "dB"},
                       {"at", "Hz"},
                       {"largest output", "mA/V"}},
                      {},
                      {}};
    for (const evaluation::HeadroomRow& row : headroom.rows) {
        // Amperes per volt become the heading's mA/V, 0.002 turning into 2. A node without a
        // current figure gets a blank cell, whereas a figure that is there but not finite reads
        // "none".
        nodes.rows.push_back({FigureCell::Text(row.node), FigureCell::Text(row.driver),
                              NumberOrNone(row.largestGainDb), NumberOrNone(row.atHz),
                              row.largestCurrentPerVolt
                                  ? NumberOrNone(*row.largestCurrentPerVolt * 1e3)
                                  : FigureCell::Text("")});
    }
    // Where it clips first leads, above the nodes it comes from: what the tab is read for.
    nodes.caption += "\nfirst to clip: " + headroom.firstClip + ", at an input of " +
                     CompactFigure(headroom.clip.inputDbu) + " dBu, by its output " +
                     (headroom.clip.byCurrent ? "current" : "swing");
    nodes.caption += "\nslew-limited at that level above " +
                     CompactFigure(headroom.slewLimitHz / 1e3) + " kHz (" + headroom.slewLimited +
                     ")";
    sheet.tables.push_back(std::move(nodes));
    AddWarnings(sheet, WarningsOf(headroom.warnings));
    AddWarnings(sheet, headroom.peaks);
    return sheet;
}

std::vector<std::array<std::string, 6>> PartRows(const evaluation::FittedParts& parts,
                                                 const parts::FitOptions& series) {
    std::vector<std::array<std::string, 6>> rows;
    // Lays out a listed part for both loops below. An op-amp shows its type in the value column
    // and leaves series and tolerance blank; another part without a series shows "-" but must
    // still have a tolerance, as that is dereferenced untested.
    const auto row = [&rows](const std::string& section, const evaluation::ListedPart& part) {
        const bool opAmp = part.kind == circuit::PartKind::OpAmp;
        rows.push_back(
            {section, part.designator, std::string(design::KindName(part.kind)),
             opAmp ? part.type
                   : circuit::EngineeringValue(part.value, part.kind, circuit::UnitSigns::Unicode),
             opAmp         ? ""
             : part.series ? std::string(parts::NameOf(*part.series))
                           : "-",
             opAmp ? "" : Shortest(*part.tolerancePercent) + " %"});
    };
    // Going by section outside and by part inside groups the rows in the fit's section order while
    // keeping the list's order within a section. The fit is dereferenced unchecked, so the parts
    // must have been chosen with one.
    for (const parts::SectionFit& s : parts.chosen.fit->sections) {
        for (const evaluation::ListedPart& part : parts.list) {
            if (part.section == s.section && part.kind != circuit::PartKind::OpAmp) {
                row(std::string(circuit::SectionName(s.section)), part);
            }
        }
    }
    for (const evaluation::ListedPart& part : parts.list) {
        // A section's op-amps, passed over above, land here together with the parts that belong to
        // no section.
        if (!part.section || part.kind == circuit::PartKind::OpAmp) {
            row("input", part);
        }
    }
    // The stages after the outputs, each under its way and what it does, fitted from the
    // design's series as parts lists them.
    for (const circuit::BuiltStage& stage : parts.stages.stages.stages) {
        const std::string where =
            std::string(circuit::NameOf(stage.way)) + ": " + circuit::DescribeStage(stage);
        // The stage refers to its parts by index into the shared parts list of the same netlist,
        // so the indices mean nothing against parts.list above.
        for (const std::size_t index : circuit::PartsOf(stage)) {
            const circuit::StagePart& part = parts.stages.stages.parts[index];
            if (part.kind == circuit::PartKind::OpAmp) {
                rows.push_back({where, part.designator, std::string(design::KindName(part.kind)),
                                std::string(circuit::OpAmpType), "", ""});
                continue;
            }
            // A part that is neither op-amp nor capacitor takes the resistors' series.
            const parts::Series s =
                part.kind == circuit::PartKind::Capacitor ? series.capacitors : series.resistors;
            // ToleranceOf gives a fraction, so 0.01 is multiplied up to 1 percent, whereas the
            // listed parts above already hold their tolerance in percent.
            rows.push_back(
                {where, part.designator, std::string(design::KindName(part.kind)),
                 circuit::EngineeringValue(part.value, part.kind, circuit::UnitSigns::Unicode),
                 std::string(parts::NameOf(s)), Shortest(100 * parts::ToleranceOf(s)) + " %"});
        }
    }
    return rows;
}

std::vector<std::array<std::string, BomColumns.size()>>
BomRows(const std::vector<board::BomLine>& bill) {
    std::vector<std::array<std::string, BomColumns.size()>> rows;
    for (const board::BomLine& line : bill) {
        std::string designators;
        for (const std::string& designator : line.designators) {
            // The separator goes before each designator but the first, so R1 and R2 give "R1 R2"
            // with no trailing space, and an empty list gives an empty cell.
            designators += (designators.empty() ? "" : " ") + designator;
        }
        // Must follow the order of BomColumns. A column added there without a value here would
        // still compile and leave its last cell empty.
        rows.push_back({std::to_string(line.quantity), line.kind, line.value, designators,
                        line.series, line.tolerance, line.dielectric, line.rating, line.package,
                        line.note});
    }
    return rows;
}

} // namespace crossover::designer
