#include "designer/DesignTables.h"

#include <algorithm>

namespace crossover::designer {

DesignTables RunDesignTables(const designfile::Design& design, bool standard, bool acoustic) {
    const std::vector<std::string> fitted =
        standard ? std::vector<std::string>{"--standard"} : std::vector<std::string>{};
    designfile::Design electrical = design;
    // The ways' drivers, trims and polarities and the band of the sum's figures are the
    // acoustic response's alone: the electrical one gives the sum as wired and with the mid
    // reversed, whatever the ways say.
    for (designfile::WayDesign& way : electrical.ways) {
        way = designfile::WayDesign{};
    }
    electrical.band.clear();
    const bool hasDriver = std::any_of(design.ways.begin(), design.ways.end(),
                                       [](const auto& way) { return !way.driver.empty(); });
    CheckedReply response = RunCommandReply("response", electrical, fitted);
    if (acoustic && hasDriver) {
        // The acoustic figures, with what the electrical response warns of first: crossed
        // corners or a lost pass band, which the acoustic response does not say.
        const CheckedReply sound = RunCommandReply("response", design, fitted);
        if (sound && response) {
            CommandReply both = *sound;
            std::vector<std::string> warnings = response->warnings;
            for (const std::string& warning : both.warnings) {
                if (std::find(warnings.begin(), warnings.end(), warning) == warnings.end()) {
                    warnings.push_back(warning);
                }
            }
            both.warnings = std::move(warnings);
            response = std::move(both);
        } else {
            response = sound;
        }
    }
    return {std::move(response), RunCommandReply("parts", design),
            RunCommandReply("noise", design, fitted), RunCommandReply("headroom", design, fitted),
            RunCommandReply("bom", design)};
}

} // namespace crossover::designer
