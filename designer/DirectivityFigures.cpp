/*
 * Works out the off-axis curves of a design twice over: as a table of figures over the design's
 * own band, and as a picture at the frequencies the caller gives. The inputs pass through value
 * choice and stage building, either of which can end the work with its reason, and the resulting
 * crossover feeds both halves. The table is made for any design that has drivers. The picture
 * needs a polar set on at least one way, and without one only its title is filled.
 */
#include "designer/DirectivityFigures.h"

#include "circuit/CrossoverTransfer.h"
#include "design/AcousticPicture.h"
#include "design/SpinoramaOutput.h"
#include "evaluation/ChosenValues.h"
#include "evaluation/Stages.h"

#include <algorithm>

namespace crossover::designer {

base::Checked<Directivity> EvaluateDirectivity(const evaluation::DesignInputs& inputs,
                                               acoustic::EarlyReflectionsRule rule,
                                               const std::vector<double>& frequencies,
                                               plot::Range frequencyHz) {
    using Refused = base::Checked<Directivity>;
    // The order of the checks decides which reason is seen: a design with both unusable values and
    // no drivers reports the values.
    const base::Checked<evaluation::ChosenValues> chosen =
        evaluation::ChooseValues(inputs.corners, inputs.precision, inputs.Fit());
    if (!chosen) {
        return Refused::Failure(chosen.error());
    }
    const base::Checked<evaluation::BuiltStages> stages = evaluation::BuildStages(inputs);
    if (!stages) {
        return Refused::Failure(stages.error());
    }
    if (!inputs.hasDrivers) {
        return Refused::Failure(
            "the curves off axis need the drivers: give a way a polar set (or a driver)");
    }
    const circuit::CrossoverRational crossover(chosen->values, inputs.model, stages->netlist);
    const design::SpinoramaFigures figures =
        design::SpinoramaFiguresOf(crossover, inputs.ways, inputs.polarities, rule, inputs.band);

    // This band bounds the figures only; frequencyHz goes to the picture alone. CompactFigure
    // drops trailing zeros, so a limit of 100 reads "100 Hz" and not "100.0 Hz".
    FigureTable table{"Curves off axis",
                      "curves over " + CompactFigure(inputs.band.lowHz) + " Hz to " +
                          CompactFigure(inputs.band.highHz) + " Hz",
                      {{"curve", ""},
                       {"mean", "dB"},
                       {"lowest", "dB"},
                       {"at", "Hz"},
                       {"highest", "dB"},
                       {"at", "Hz"},
                       {"span", "dB"}},
                      {},
                      {}};
    for (const acoustic::Curve curve : acoustic::Curves) {
        std::vector<FigureCell> row{FigureCell::Text(std::string(acoustic::NameOf(curve)))};
        if (const auto& f = figures[static_cast<std::size_t>(curve)]) {
            // The values must stay in the order of the headings above, since a cell belongs to its
            // column by position alone.
            for (const double value :
                 {f->meanDb, f->lowestDb, f->lowestHz, f->highestDb, f->highestHz, f->SpanDb()}) {
                row.push_back(FigureCell::Number(value));
            }
        } else {
            // The row already holds the curve's name, so with seven columns this adds six cells of
            // "none" and keeps the row full width.
            row.resize(table.columns.size(), FigureCell::Text("none"));
        }
        table.rows.push_back(std::move(row));
    }
    table.notes.push_back(design::RuleText(rule));
    FigureSheet sheet;
    sheet.tables.push_back(std::move(table));
    // A warning given by both steps is listed once, at the place where it first came up.
    for (const auto* warnings : {&chosen->warnings, &stages->warnings}) {
        for (const std::string& warning : *warnings) {
            if (std::find(sheet.warnings.begin(), sheet.warnings.end(), warning) ==
                sheet.warnings.end()) {
                sheet.warnings.push_back(warning);
            }
        }
    }
    Directivity directivity{std::move(sheet), {}};
    // One way with a polar set is enough to go on to the picture. Otherwise the finished sheet is
    // returned and the work per frequency is skipped.
    if (std::none_of(inputs.ways.of.begin(), inputs.ways.of.end(),
                     [](const acoustic::AcousticWay& way) { return way.polar != nullptr; })) {
        directivity.picture.title =
            "No polar set: off axis, every curve is the on-axis one. Give a way its polar set.";
        return directivity;
    }
    // Sized beforehand, one response per frequency, for AtEach to fill; the factors below are
    // taken at the same frequencies.
    std::vector<circuit::OutputResponse> electrical(frequencies.size());
    crossover.AtEach(frequencies, electrical);
    const acoustic::DirectionalFactors factors(inputs.ways, frequencies);
    directivity.picture = design::SpinoramaPictureOf(
        acoustic::SpinoramaOf(electrical, factors, inputs.polarities, rule),
        "Curves off axis of the acoustic sum", frequencyHz);
    return directivity;
}

} // namespace crossover::designer
