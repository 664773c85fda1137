#include "designer/DesignTables.h"

#include "design/AcousticResponse.h"
#include "design/CommandResults.h"

namespace crossover::designer {
namespace {

template <class T> circuit::Checked<T> Refused(const std::string& reason) {
    return circuit::Checked<T>::Failure(reason);
}

circuit::Checked<ResponseResult> ResponseOf(const evaluation::DesignInputs& inputs) {
    if (inputs.hasDrivers) {
        auto acoustic = evaluation::EvaluateAcousticResponse(inputs);
        if (!acoustic) {
            return Refused<ResponseResult>(acoustic.error());
        }
        return ResponseResult(*acoustic);
    }
    auto electrical = evaluation::EvaluateResponse(inputs);
    if (!electrical) {
        return Refused<ResponseResult>(electrical.error());
    }
    return ResponseResult(*electrical);
}

circuit::Checked<BillResult> BillOf(const circuit::Checked<evaluation::FittedParts>& parts,
                                    const evaluation::DesignInputs& inputs) {
    if (!parts) {
        return Refused<BillResult>(parts.error());
    }
    return BillResult{design::BillOf(parts->chosen.values, inputs.series,
                                     design::OpAmpPackaging::Single, design::Mounting::ThroughHole),
                      parts->chosen.note};
}

template <class T, class Render>
CommandJson JsonOf(const circuit::Checked<T>& result, const Render& render) {
    if (!result) {
        return CommandJson::Failure(result.error());
    }
    return nlohmann::ordered_json(render(*result));
}

} // namespace

DesignTables RunDesignTables(const designfile::Design& design, bool standard) {
    const circuit::Checked<ReadDesign> read = Read(design, {true, standard, false});
    if (!read) {
        const std::string& why = read.error();
        return {{},
                Refused<ResponseResult>(why),
                Refused<evaluation::FittedParts>(why),
                Refused<evaluation::NoiseResult>(why),
                Refused<evaluation::HeadroomResult>(why),
                Refused<BillResult>(why)};
    }
    const evaluation::DesignInputs& inputs = read->inputs;
    circuit::Checked<evaluation::FittedParts> parts = evaluation::FitParts(inputs);
    circuit::Checked<BillResult> bill = BillOf(parts, inputs);
    return {inputs,
            ResponseOf(inputs),
            std::move(parts),
            evaluation::AnalyseNoise(inputs, {}),
            evaluation::AnalyseHeadroom(inputs, {}),
            std::move(bill)};
}

CommandJson ResponseJsonOf(const DesignTables& tables) {
    return JsonOf(tables.response, [&tables](const ResponseResult& response) {
        if (const auto* acoustic = std::get_if<evaluation::AcousticResponse>(&response)) {
            return design::AcousticResponseJson(*acoustic, tables.inputs);
        }
        return design::ResponseJson(std::get<evaluation::ElectricalResponse>(response),
                                    tables.inputs);
    });
}

CommandJson PartsJsonOf(const DesignTables& tables) {
    return JsonOf(tables.parts, [&tables](const evaluation::FittedParts& parts) {
        return design::FittedPartsJson(parts, tables.inputs, design::UnitSigns::Unicode);
    });
}

CommandJson NoiseJsonOf(const DesignTables& tables) {
    return JsonOf(tables.noise, [&tables](const evaluation::NoiseResult& noise) {
        return design::NoiseJson(noise, tables.inputs);
    });
}

CommandJson HeadroomJsonOf(const DesignTables& tables) {
    return JsonOf(tables.headroom, [&tables](const evaluation::HeadroomResult& headroom) {
        return design::HeadroomJson(headroom, tables.inputs);
    });
}

CommandJson BomJsonOf(const DesignTables& tables) {
    return JsonOf(tables.bom, [](const BillResult& bill) {
        return design::BomJson(bill.lines, bill.valuesNote);
    });
}

} // namespace crossover::designer
