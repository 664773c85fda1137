#include "designer/DesignExports.h"

#include "circuit/SpiceDeck.h"
#include "design/AcousticResponse.h"
#include "design/CommandResults.h"
#include "design/KicadNetlist.h"
#include "evaluation/PartsList.h"
#include "evaluation/Response.h"

#include <sstream>

namespace crossover::designer {
namespace {

using Text = circuit::Checked<std::string>;

// The sweep of spice and of response --sweep by default: 10 Hz to 100 kHz.
constexpr double SweepFromHz = 10, SweepToHz = 100e3;

} // namespace

Text SpiceDeckOf(const evaluation::DesignInputs& design) {
    const auto chosen = evaluation::ChooseValues(design.corners, design.precision, design.Fit());
    if (!chosen) {
        return Text::Failure(chosen.error());
    }
    return circuit::SpiceDeck({design.corners,
                               chosen->values,
                               chosen->note,
                               design.model,
                               {20, SweepFromHz, SweepToHz},
                               design.polarities});
}

Text SumFrdOf(const evaluation::DesignInputs& design) {
    const auto response = evaluation::EvaluateAcousticResponse(design);
    if (!response) {
        return Text::Failure(response.error());
    }
    std::ostringstream out;
    if (design::WriteAcousticFrd(design, *response, {50, SweepFromHz, SweepToHz}, std::nullopt,
                                 out) == 0) {
        return Text::Failure(design::NoFrdPoint);
    }
    return out.str();
}

Text BomCsvOf(const evaluation::DesignInputs& design) {
    const auto parts = evaluation::FitParts(design);
    if (!parts) {
        return Text::Failure(parts.error());
    }
    std::ostringstream out;
    design::WriteBom(design::BillOf(parts->chosen.values, design.series,
                                    design::OpAmpPackaging::Single, design::Mounting::ThroughHole),
                     parts->chosen.note, true, out);
    return out.str();
}

Text KicadNetlistOf(const evaluation::DesignInputs& design) {
    const auto parts = evaluation::FitParts(design);
    if (!parts) {
        return Text::Failure(parts.error());
    }
    return design::KicadNetlist(parts->chosen.values, design.series, design::OpAmpPackaging::Single,
                                design::Mounting::ThroughHole);
}

} // namespace crossover::designer
