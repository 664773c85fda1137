#include "evaluation/Response.h"

#include "evaluation/DesignWarnings.h"
#include "evaluation/Stages.h"

namespace crossover::evaluation {

base::Checked<ElectricalResponse> EvaluateResponse(const DesignInputs& design) {
    base::Checked<ChosenValues> chosen =
        ChooseValues(design.corners, design.precision, design.Fit());
    if (!chosen) {
        return base::Checked<ElectricalResponse>::Failure(chosen.error());
    }
    base::Checked<BuiltStages> stages = BuildStages(design);
    if (!stages) {
        return base::Checked<ElectricalResponse>::Failure(stages.error());
    }
    // The rational form of the circuit, which agrees with its nodal analysis to nine digits, for
    // a fraction of the work at each frequency.
    circuit::CrossoverRational crossover(chosen->values, design.model, stages->netlist);
    circuit::DesignFigures figures = circuit::FiguresOf(crossover, design.corners);
    if (!stages->netlist.Empty()) {
        // Each output's figures measure its sections against Butterworth, which a shelf or a gain
        // after them would spoil by design: they are the sections', before the stages; the sum
        // and the sweep are the outputs' after them.
        figures.outputs =
            circuit::FiguresOf(circuit::CrossoverRational(chosen->values, design.model),
                               design.corners)
                .outputs;
    }
    Warnings warnings{chosen->warnings, WarningsAbout(design.corners, design.model, figures)};
    warnings.parts.insert(warnings.parts.end(), stages->warnings.begin(), stages->warnings.end());
    return ElectricalResponse{*chosen, std::move(crossover), std::move(figures),
                              std::move(warnings)};
}

base::Checked<AcousticResponse> EvaluateAcousticResponse(const DesignInputs& design) {
    base::Checked<ChosenValues> chosen =
        ChooseValues(design.corners, design.precision, design.Fit());
    if (!chosen) {
        return base::Checked<AcousticResponse>::Failure(chosen.error());
    }
    base::Checked<BuiltStages> stages = BuildStages(design);
    if (!stages) {
        return base::Checked<AcousticResponse>::Failure(stages.error());
    }
    circuit::CrossoverRational crossover(chosen->values, design.model, stages->netlist);
    const auto electrical = [&crossover](double f) { return crossover.At(f); };
    acoustic::AcousticFigures figures = acoustic::AcousticFiguresOf(
        electrical, design.ways, design.polarities, design.corners, design.band);
    Warnings warnings{chosen->warnings, {}};
    warnings.parts.insert(warnings.parts.end(), stages->warnings.begin(), stages->warnings.end());
    if (design.hasDrivers) {
        // How each polar set was read, then what the drivers do not cover.
        for (const acoustic::AcousticWay& way : design.ways.of) {
            warnings.design.insert(warnings.design.end(), way.notes.begin(), way.notes.end());
        }
        for (std::string& warning :
             acoustic::CoverageWarnings(design.ways, design.corners, design.band)) {
            warnings.design.push_back(std::move(warning));
        }
    }
    return AcousticResponse{*chosen, std::move(crossover), std::move(figures), std::move(warnings)};
}

} // namespace crossover::evaluation
