#pragma once

#include "design/BillOfMaterials.h"
#include "designer/DesignEvaluation.h"
#include "evaluation/Headroom.h"
#include "evaluation/Noise.h"
#include "evaluation/PartsList.h"
#include "evaluation/Response.h"

#include <variant>
#include <vector>

namespace crossover::designer {

// The response as the window's figures show it: acoustic with drivers, electrical without.
using ResponseResult = std::variant<evaluation::ElectricalResponse, evaluation::AcousticResponse>;

// The bill of materials of the fitted crossover on single op-amps and through-hole parts, as
// bom gives it by default.
struct BillResult {
    std::vector<design::BomLine> lines;
    std::string valuesNote;
};

// What the window's tabs show of a design, each the evaluation's result with its warnings, as
// the commands print it: response, noise and headroom take the fitted parts with standard;
// parts and the bill of materials always fit. Each is the reason instead when the design cannot
// be read or the analysis refuses it.
struct DesignTables {
    evaluation::DesignInputs inputs; // as read, when it could be
    circuit::Checked<ResponseResult> response;
    circuit::Checked<evaluation::FittedParts> parts;
    circuit::Checked<evaluation::NoiseResult> noise;
    circuit::Checked<evaluation::HeadroomResult> headroom;
    circuit::Checked<BillResult> bom;
};

// The analyses one after the other: a few hundred milliseconds, for a worker.
DesignTables RunDesignTables(const designfile::Design& design, bool standard);

// Each table's result as its command's --format json gives it, for the widgets that show that
// document; the reason instead where there is no result.
CommandJson ResponseJsonOf(const DesignTables& tables);
CommandJson PartsJsonOf(const DesignTables& tables);
CommandJson NoiseJsonOf(const DesignTables& tables);
CommandJson HeadroomJsonOf(const DesignTables& tables);
CommandJson BomJsonOf(const DesignTables& tables);

} // namespace crossover::designer
