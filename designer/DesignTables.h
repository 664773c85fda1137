#pragma once

#include "board/BillOfMaterials.h"
#include "designer/DesignEvaluation.h"
#include "evaluation/Headroom.h"
#include "evaluation/Noise.h"
#include "evaluation/PartsList.h"
#include "evaluation/Response.h"

#include <variant>
#include <vector>

namespace crossover::designer {

// What the window's tabs show of a design, each as its command's json with its warnings: the
// figures of response, the parts list of parts, noise and headroom, and the bill of materials
// of bom. response, noise and headroom take the fitted parts with standard; parts and bom always
// fit. response is acoustic only with acoustic and a driver, as the plot is: electrical
// otherwise, the ways left out. Its warnings are the electrical response's always, then the
// acoustic one's.
struct DesignTables {
    CheckedReply response;
    CheckedReply parts;
    CheckedReply noise;
    CheckedReply headroom;
    CheckedReply bom;
};

// The evaluation's analyses one after the other, each result written as its command's json
// with its warnings: a few hundred milliseconds, for a worker.
DesignTables RunDesignTables(const designfile::Design& design, bool standard, bool acoustic);

} // namespace crossover::designer
