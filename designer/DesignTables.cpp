/*
 * Runs the five commands behind the window's tabs in turn; each result keeps its own output or
 * message, so one refusal leaves the others usable.
 */
#include "designer/DesignTables.h"

namespace crossover::designer {

DesignTables RunDesignTables(const designfile::Design& design, bool standard) {
    const std::vector<std::string> fitted =
        standard ? std::vector<std::string>{"--standard"} : std::vector<std::string>{};
    return {RunCommandJson("response", design, fitted), RunCommandJson("parts", design),
            RunCommandJson("noise", design, fitted), RunCommandJson("headroom", design, fitted),
            RunCommandJson("bom", design)};
}

} // namespace crossover::designer
