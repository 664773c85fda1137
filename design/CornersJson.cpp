/*
 * Builds a JSON object keyed by section name; the ordered type keeps insertion order, so the
 * sections come out by index.
 */
#include "design/CornersJson.h"

#include "design/DesignOptions.h"

#include <string>

namespace crossover::design {

nlohmann::ordered_json CornersJson(const circuit::SectionFrequencies& corners) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (std::size_t s = 0; s < corners.size(); ++s) {
        json[std::string(SectionName(static_cast<calc::SectionKind>(s)))] = corners[s];
    }
    return json;
}

} // namespace crossover::design
