#include "designer/DesignTables.h"

#include "designer/DesignExports.h"

namespace crossover::designer {

DesignTables RunDesignTables(const designfile::Design& design, bool standard, bool acoustic) {
    const circuit::Checked<ReadDesign> read = Read(design, {acoustic, standard, false});
    if (!read) {
        const std::string& reason = read.error();
        return {{},
                circuit::Checked<evaluation::ElectricalResponse>::Failure(reason),
                std::nullopt,
                circuit::Checked<evaluation::FittedParts>::Failure(reason),
                circuit::Checked<evaluation::NoiseResult>::Failure(reason),
                circuit::Checked<evaluation::HeadroomResult>::Failure(reason),
                circuit::Checked<std::vector<design::BomLine>>::Failure(reason)};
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
    circuit::Checked<evaluation::FittedParts> fitted = evaluation::FitParts(inputs);
    circuit::Checked<std::vector<design::BomLine>> bom =
        fitted ? BillOfDesign(*fitted, inputs)
               : circuit::Checked<std::vector<design::BomLine>>::Failure(fitted.error());
    std::optional<circuit::Checked<evaluation::AcousticResponse>> sound;
    if (acoustic && inputs.hasDrivers) {
        sound = evaluation::EvaluateAcousticResponse(inputs);
    }
    return {inputs,
            evaluation::EvaluateResponse(electrical),
            std::move(sound),
            std::move(fitted),
            evaluation::AnalyseNoise(inputs, {}),
            evaluation::AnalyseHeadroom(inputs, {}),
            std::move(bom)};
}

} // namespace crossover::designer
