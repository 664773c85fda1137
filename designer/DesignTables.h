#pragma once

#include "acoustic/Spinorama.h"
#include "board/BillOfMaterials.h"
#include "designer/DesignEvaluation.h"
#include "designer/DirectivityFigures.h"
#include "evaluation/Headroom.h"
#include "evaluation/Noise.h"
#include "evaluation/PartsList.h"
#include "evaluation/Response.h"

#include <optional>
#include <string>
#include <vector>

namespace crossover::designer {

// What the window's tabs show of a design, each the evaluation's own result or the reason there
// is none: the figures of response, the parts list of parts, noise and headroom, and the bill of
// materials of bom. response, noise and headroom take the fitted parts with standard; parts and
// bom always fit. The response is acoustic only with acoustic and a driver, as the plot is:
// electrical otherwise, the ways left out. A design refused as read is every result's reason.
struct DesignTables {
    evaluation::DesignInputs inputs; // as read; the default design's where it was refused
    // The electrical response, of the circuit alone: its sum as wired and with the mid reversed.
    base::Checked<evaluation::ElectricalResponse> electrical;
    // The response at the listener, shown in place of the electrical one, whose warnings of crossed
    // corners or a lost pass band go with it; nothing without Acoustic or a driver.
    std::optional<base::Checked<evaluation::AcousticResponse>> acoustic;
    base::Checked<evaluation::FittedParts> parts;
    base::Checked<evaluation::NoiseResult> noise;
    base::Checked<evaluation::HeadroomResult> headroom;
    base::Checked<std::vector<board::BomLine>> bom; // its warnings are the parts' fit's
    base::Checked<Directivity> directivity;         // the curves off axis, at CurveFrequencies
};

// The evaluation's analyses one after the other: a few hundred milliseconds, for a worker.
DesignTables
RunDesignTables(const designfile::Design& design, bool standard, bool acoustic,
                acoustic::EarlyReflectionsRule rule = acoustic::EarlyReflectionsRule::Pooled);

} // namespace crossover::designer
