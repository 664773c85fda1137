/*
 * Builds a one-line description of a design from its corners, op-amp model and values note.
 */
#include "evaluation/DesignDescription.h"

#include "base/NumberText.h"
#include "circuit/SectionName.h"

namespace crossover::evaluation {

std::string DescribeDesign(const circuit::SectionFrequencies& corners, circuit::OpAmpModel model,
                           const std::string& valuesNote) {
    std::string description = "corners:";
    for (std::size_t s = 0; s < corners.size(); ++s) {
        // The index doubles as the SectionKind, so the corners must stand in that enum's order; a
        // comma goes before all but the first.
        description += std::string(s ? ", " : " ") +
                       std::string(circuit::SectionName(static_cast<calc::SectionKind>(s))) + ' ' +
                       base::Significant(corners[s], 10) + " Hz";
    }
    description += "; op-amps " + std::string(circuit::NameOf(model));
    return valuesNote.empty() ? description : description + "; values " + valuesNote;
}

} // namespace crossover::evaluation
