#pragma once

#include "base/Checked.h"
#include "board/BillOfMaterials.h"
#include "evaluation/DesignInputs.h"
#include "evaluation/PartsList.h"

#include <string>
#include <vector>

namespace crossover::designer {

// The files the window exports, each the text its command writes for the same design with its
// default options: the reason instead when the design is refused.

// spice -o FILE (--standard with the design's standard): the deck of the circuit.
base::Checked<std::string> SpiceDeckOf(const evaluation::DesignInputs& design);
// response --sweep --format frd: the sum's sweep, acoustic with drivers.
base::Checked<std::string> SumFrdOf(const evaluation::DesignInputs& design);
// The bill of materials of the fitted parts as bom gives it: its op-amps of the design's type, in
// the package that type comes in, through-hole. The reason instead for a type without a part.
base::Checked<std::vector<board::BomLine>> BillOfDesign(const evaluation::FittedParts& parts,
                                                        const evaluation::DesignInputs& design);
// bom --format csv: the bill of materials of the fitted crossover.
base::Checked<std::string> BomCsvOf(const evaluation::DesignInputs& design);
// kicad -o FILE: the netlist of the fitted crossover's board.
base::Checked<std::string> KicadNetlistOf(const evaluation::DesignInputs& design);

} // namespace crossover::designer
