/*
 * Each export works the same way: it chooses or fits the part values, or evaluates the response,
 * hands the result to a writer and returns the text. The first step to fail ends the export, and
 * its reason is passed on unchanged. The functions keep nothing between calls and open no output
 * file themselves. The two board exports fit the parts and look up the op-amp part by the name of
 * the design's type, the bill of materials through BillOfDesign and the netlist on its own.
 */
#include "designer/DesignExports.h"

#include "board/KicadNetlist.h"
#include "circuit/SpiceDeck.h"
#include "design/AcousticResponse.h"
#include "design/CommandResults.h"
#include "evaluation/PartsList.h"
#include "evaluation/Response.h"

#include <sstream>

namespace crossover::designer {
namespace {

using Text = base::Checked<std::string>;

// The sweep of spice and of response --sweep by default: 10 Hz to 100 kHz.
constexpr double SweepFromHz = 10, SweepToHz = 100e3;

} // namespace

Text SpiceDeckOf(const evaluation::DesignInputs& design) {
    const auto chosen = evaluation::ChooseValues(design.corners, design.precision, design.Fit());
    if (!chosen) {
        return Text::Failure(chosen.error());
    }
    circuit::SpiceDeckContents contents{
        design.corners,   chosen->values, chosen->note, design.model, {20, SweepFromHz, SweepToHz},
        design.polarities};
    contents.opAmpType = std::string(design.opAmpType.name);
    return circuit::SpiceDeck(contents);
}

Text SumFrdOf(const evaluation::DesignInputs& design) {
    const auto response = evaluation::EvaluateAcousticResponse(design);
    if (!response) {
        return Text::Failure(response.error());
    }
    std::ostringstream out;
    // A return of 0 means that no point was written, which becomes a failure here rather than a
    // text without data.
    if (design::WriteAcousticFrd(design, *response, {50, SweepFromHz, SweepToHz}, std::nullopt,
                                 out) == 0) {
        return Text::Failure(design::NoFrdPoint);
    }
    return out.str();
}

base::Checked<std::vector<board::BomLine>> BillOfDesign(const evaluation::FittedParts& parts,
                                                        const evaluation::DesignInputs& design) {
    const base::Checked<board::OpAmpPart> part = board::OpAmpPartOf(design.opAmpType.name, "");
    if (!part) {
        return base::Checked<std::vector<board::BomLine>>::Failure(part.error());
    }
    return board::BillOf(parts.chosen.values, design.series, part->packaging,
                         board::Mounting::ThroughHole, part->number);
}

Text BomCsvOf(const evaluation::DesignInputs& design) {
    const auto parts = evaluation::FitParts(design);
    if (!parts) {
        return Text::Failure(parts.error());
    }
    const auto bill = BillOfDesign(*parts, design);
    if (!bill) {
        return Text::Failure(bill.error());
    }
    std::ostringstream out;
    design::WriteBom(*bill, parts->chosen.note, true, out);
    return out.str();
}

Text KicadNetlistOf(const evaluation::DesignInputs& design) {
    const auto parts = evaluation::FitParts(design);
    if (!parts) {
        return Text::Failure(parts.error());
    }
    // The lookup, the mounting and the order of arguments match those in BillOfDesign, so that the
    // netlist and the bill describe the same parts for one design. A change to one needs the same
    // change in the other.
    const base::Checked<board::OpAmpPart> part = board::OpAmpPartOf(design.opAmpType.name, "");
    if (!part) {
        return Text::Failure(part.error());
    }
    return board::KicadNetlist(parts->chosen.values, design.series, part->packaging,
                               board::Mounting::ThroughHole, part->number);
}

} // namespace crossover::designer
