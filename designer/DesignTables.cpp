#include "designer/DesignTables.h"

#include "designer/DesignExports.h"
#include "plot/PlotData.h"

namespace crossover::designer {

DesignTables RunDesignTables(const designfile::Design& design, bool standard, bool acoustic,
                             acoustic::EarlyReflectionsRule rule) {
    const base::Checked<ReadDesign> read = Read(design, {acoustic, standard, false});
    if (!read) {
        const std::string& reason = read.error();
        return {{},
                base::Checked<evaluation::ElectricalResponse>::Failure(reason),
                std::nullopt,
                base::Checked<evaluation::FittedParts>::Failure(reason),
                base::Checked<evaluation::NoiseResult>::Failure(reason),
                base::Checked<evaluation::HeadroomResult>::Failure(reason),
                base::Checked<std::vector<board::BomLine>>::Failure(reason),
                base::Checked<Directivity>::Failure(reason)};
    }
    const evaluation::DesignInputs& inputs = read->inputs;
    // The ways' drivers, trims and polarities and the band of the sum's figures are the
    // acoustic response's alone: the electrical one gives the sum as wired and with the mid
    // reversed, whatever the ways say.
    evaluation::DesignInputs electrical = inputs;
    electrical.polarities = circuit::Polarities::AsWired();
    electrical.ways = {};
    electrical.band = {};
    electrical.hasDrivers = false;
    base::Checked<evaluation::FittedParts> fitted = evaluation::FitParts(inputs);
    base::Checked<std::vector<board::BomLine>> bom =
        fitted ? BillOfDesign(*fitted, inputs)
               : base::Checked<std::vector<board::BomLine>>::Failure(fitted.error());
    std::optional<base::Checked<evaluation::AcousticResponse>> sound;
    if (acoustic && inputs.hasDrivers) {
        sound = evaluation::EvaluateAcousticResponse(inputs);
    }
    return {inputs,
            evaluation::EvaluateResponse(electrical),
            std::move(sound),
            std::move(fitted),
            evaluation::AnalyseNoise(inputs, {}),
            evaluation::AnalyseHeadroom(inputs, {}),
            std::move(bom),
            EvaluateDirectivity(inputs, rule, CurveFrequencies(),
                                {plot::LowestFrequencyHz, plot::HighestFrequencyHz})};
}

} // namespace crossover::designer
