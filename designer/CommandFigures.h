#pragma once

#include "board/BillOfMaterials.h"
#include "designer/FigureSheet.h"
#include "evaluation/DesignInputs.h"
#include "evaluation/Headroom.h"
#include "evaluation/Noise.h"
#include "evaluation/PartsList.h"
#include "evaluation/Response.h"

#include <array>
#include <string>
#include <vector>

namespace crossover::designer {

// The one place where the evaluation's results become the window's figure sheets, in the
// tables, headings, words and order of the commands' own tables: the electrical response; the
// acoustic one, its sum's polarity that of design, with the electrical response's warnings
// (crossed corners, a lost pass band) before its own; noise and headroom together.
FigureSheet ElectricalSheet(const evaluation::ElectricalResponse& response);
FigureSheet AcousticSheet(const evaluation::AcousticResponse& response,
                          const evaluation::DesignInputs& design,
                          const std::vector<std::string>& electricalWarnings);
FigureSheet NoiseHeadroomSheet(const evaluation::NoiseResult& noise,
                               const evaluation::HeadroomResult& headroom,
                               const evaluation::DesignInputs& design);

// What a result warns of the design, as its command warns of it: the parts', then the design's.
std::vector<std::string> WarningsOf(const evaluation::Warnings& warnings);

// The fitted parts as the Parts tab's rows: section, designator, kind, value, series,
// tolerance; the input stage's fixed parts and the op-amps under "input", then the stages' parts
// under their way and stage, of series.
std::vector<std::array<std::string, 6>> PartRows(const evaluation::FittedParts& parts,
                                                 const parts::FitOptions& series);

// The columns of bom's lines, in the order its table prints them; designators are joined by
// spaces as in the CSV.
inline constexpr std::array<const char*, 10> BomColumns{
    "quantity",  "kind",       "value",  "designators", "series",
    "tolerance", "dielectric", "rating", "package",     "note"};
std::vector<std::array<std::string, BomColumns.size()>>
BomRows(const std::vector<board::BomLine>& bill);

} // namespace crossover::designer
