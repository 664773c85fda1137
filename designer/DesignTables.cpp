#include "designer/DesignTables.h"

#include <algorithm>

namespace crossover::designer {

DesignTables RunDesignTables(const designfile::Design& design, bool standard, bool acoustic) {
    const std::vector<std::string> fitted =
        standard ? std::vector<std::string>{"--standard"} : std::vector<std::string>{};
    designfile::Design shown = design;
    const bool hasDriver = std::any_of(design.ways.begin(), design.ways.end(),
                                       [](const auto& way) { return !way.driver.empty(); });
    if (!acoustic || !hasDriver) {
        // The ways' drivers, trims and polarities and the band of the sum's figures are the
        // acoustic response's alone: the electrical one gives the sum as wired and with the mid
        // reversed, whatever the ways say.
        for (designfile::WayDesign& way : shown.ways) {
            way = designfile::WayDesign{};
        }
        shown.band.clear();
    }
    return {RunCommandReply("response", shown, fitted), RunCommandReply("parts", design),
            RunCommandReply("noise", design, fitted), RunCommandReply("headroom", design, fitted),
            RunCommandReply("bom", design)};
}

} // namespace crossover::designer
