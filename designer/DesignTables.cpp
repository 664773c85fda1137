#include "designer/DesignTables.h"

#include "design/AcousticResponse.h"
#include "design/CommandResults.h"
#include "designer/DesignExports.h"

#include <algorithm>

namespace crossover::designer {
namespace {

std::vector<std::string> Joined(const evaluation::Warnings& warnings) {
    std::vector<std::string> all = warnings.parts;
    all.insert(all.end(), warnings.design.begin(), warnings.design.end());
    return all;
}

// The result's document and warnings; the reason instead when there is no result.
template <class T, class Render, class Warned>
CheckedReply ReplyOf(const base::Checked<T>& result, const Render& render, const Warned& warned) {
    if (!result) {
        return CheckedReply::Failure(result.error());
    }
    return CommandReply{nlohmann::ordered_json(render(*result)), warned(*result)};
}

CheckedReply ResponseReply(const evaluation::DesignInputs& inputs, bool acoustic) {
    // The ways' drivers, trims and polarities and the band of the sum's figures are the
    // acoustic response's alone: the electrical one gives the sum as wired and with the mid
    // reversed, whatever the ways say.
    evaluation::DesignInputs electrical = inputs;
    electrical.polarities = circuit::Polarities::AsWired();
    electrical.ways = {};
    electrical.band = {};
    electrical.hasDrivers = false;
    CheckedReply response = ReplyOf(
        evaluation::EvaluateResponse(electrical),
        [&](const evaluation::ElectricalResponse& r) {
            return design::ResponseJson(r, electrical);
        },
        [](const evaluation::ElectricalResponse& r) { return Joined(r.warnings); });
    if (!(acoustic && inputs.hasDrivers)) {
        return response;
    }
    // The acoustic figures, with what the electrical response warns of first: crossed corners
    // or a lost pass band, which the acoustic response does not say.
    CheckedReply sound = ReplyOf(
        evaluation::EvaluateAcousticResponse(inputs),
        [&](const evaluation::AcousticResponse& r) {
            return design::AcousticResponseJson(r, inputs);
        },
        [](const evaluation::AcousticResponse& r) { return Joined(r.warnings); });
    if (!sound || !response) {
        return sound;
    }
    CommandReply both = *sound;
    std::vector<std::string> warnings = response->warnings;
    for (const std::string& warning : both.warnings) {
        if (std::find(warnings.begin(), warnings.end(), warning) == warnings.end()) {
            warnings.push_back(warning);
        }
    }
    both.warnings = std::move(warnings);
    return both;
}

// bom's JSON for the fitted parts, with the fit's warnings.
CheckedReply BomReply(const base::Checked<evaluation::FittedParts>& fitted,
                      const evaluation::DesignInputs& inputs) {
    if (!fitted) {
        return CheckedReply::Failure(fitted.error());
    }
    const auto bill = BillOfDesign(*fitted, inputs);
    if (!bill) {
        return CheckedReply::Failure(bill.error());
    }
    return CommandReply{nlohmann::ordered_json(design::BomJson(*bill, fitted->chosen.note)),
                        fitted->warnings.parts};
}

} // namespace

DesignTables RunDesignTables(const designfile::Design& design, bool standard, bool acoustic,
                             acoustic::EarlyReflectionsRule rule) {
    const base::Checked<ReadDesign> read = Read(design, {acoustic, standard, false});
    if (!read) {
        const CheckedReply refused = CheckedReply::Failure(read.error());
        return {refused, refused, refused,
                refused, refused, base::Checked<Directivity>::Failure(read.error())};
    }
    const evaluation::DesignInputs& inputs = read->inputs;
    const base::Checked<evaluation::FittedParts> fitted = evaluation::FitParts(inputs);
    return {
        ResponseReply(inputs, acoustic),
        ReplyOf(
            fitted,
            [&](const evaluation::FittedParts& p) {
                return design::FittedPartsJson(p, inputs, circuit::UnitSigns::Unicode);
            },
            [](const evaluation::FittedParts& p) { return Joined(p.warnings); }),
        ReplyOf(
            evaluation::AnalyseNoise(inputs, {}),
            [&](const evaluation::NoiseResult& n) { return design::NoiseJson(n, inputs); },
            [](const evaluation::NoiseResult& n) { return n.warnings.parts; }),
        ReplyOf(
            evaluation::AnalyseHeadroom(inputs, {}),
            [&](const evaluation::HeadroomResult& h) { return design::HeadroomJson(h, inputs); },
            [](const evaluation::HeadroomResult& h) { return h.warnings.parts; }),
        BomReply(fitted, inputs),
        EvaluateDirectivity(inputs, rule, CurveFrequencies(),
                            {plot::LowestFrequencyHz, plot::HighestFrequencyHz}),
    };
}

} // namespace crossover::designer
