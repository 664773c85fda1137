#pragma once

#include "board/BillOfMaterials.h"
#include "circuit/EngineeringValue.h"
#include "evaluation/DesignInputs.h"
#include "evaluation/Headroom.h"
#include "evaluation/Noise.h"
#include "evaluation/PartsList.h"
#include "evaluation/Response.h"

#include <nlohmann/json.hpp>

namespace crossover::design {

// The JSON document of each command's result, as the command writes it with --format json:
// written from the result, for the command and for whoever shows the same result otherwise.
nlohmann::ordered_json ResponseJson(const evaluation::ElectricalResponse& response,
                                    const evaluation::DesignInputs& design);
nlohmann::json FittedPartsJson(const evaluation::FittedParts& parts,
                               const evaluation::DesignInputs& design, circuit::UnitSigns signs);
nlohmann::json NoiseJson(const evaluation::NoiseResult& noise,
                         const evaluation::DesignInputs& design);
nlohmann::json HeadroomJson(const evaluation::HeadroomResult& headroom,
                            const evaluation::DesignInputs& design);
// The bill of materials as bom writes it: the table for people, with its total and where the
// values come from, or the csv (without the note column).
void WriteBom(const std::vector<board::BomLine>& bill, const std::string& valuesNote, bool csv,
              std::ostream& out);
nlohmann::json BomJson(const std::vector<board::BomLine>& bill, const std::string& valuesNote);

// The words of the commands' tables that another face of the same results shows too: the line
// above noise's and headroom's tables, noise's largest contributors with their shares ("U2 24%,
// RFB 18%"), the acoustic sum's polarity ("as wired", "mid reversed"), the electrical sum's two
// wirings, and a part's kind.
std::string NoiseDescription(const evaluation::NoiseResult& noise,
                             const evaluation::DesignInputs& design);
std::string ContributorsText(const evaluation::ObservedNoise& summary);
std::string HeadroomDescription(const evaluation::HeadroomResult& result,
                                const evaluation::DesignInputs& design);
std::string PolarityName(const circuit::Polarities& polarities);
std::string ExtremesName(bool midReversed);
std::string_view KindName(circuit::PartKind kind);

} // namespace crossover::design
