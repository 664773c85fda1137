#include "designer/Optimisation.h"

#include "calc/ShortestText.h"
#include "circuit/SectionName.h"
#include "designer/DesignEvaluation.h"

#include <algorithm>
#include <sstream>

namespace crossover::designer {
namespace {

constexpr std::array<const char*, 3> WayNames{"high", "mid", "low"};

std::string CornerKey(std::size_t s) {
    return std::string(circuit::SectionName(static_cast<SectionKind>(s)));
}

} // namespace

std::vector<std::string> SearchOptions(const SearchChoices& choices) {
    std::string vary;
    for (const auto& [chosen, name] :
         {std::pair{choices.corners, "corners"}, std::pair{choices.levels, "levels"},
          std::pair{choices.polarity, "polarity"}, std::pair{choices.delays, "delays"}}) {
        if (chosen) {
            vary += (vary.empty() ? "" : ",") + std::string(name);
        }
    }
    std::vector<std::string> words{"--vary", vary};
    std::istringstream ranges(choices.searchRange);
    for (std::string range; ranges >> range;) {
        words.insert(words.end(), {"--search-range", range});
    }
    if (!choices.targetSlope.empty()) {
        words.insert(words.end(), {"--target-slope", choices.targetSlope});
    }
    if (!choices.protectDrivers) {
        words.insert(words.end(), {"--protect-drivers", "off"});
    }
    if (choices.standard) {
        words.emplace_back("--standard");
    }
    return words;
}

designfile::Design SearchedDesign(const designfile::Design& design, const HeldCorners& held) {
    designfile::Design searched = design;
    for (std::size_t s = 0; s < held.size(); ++s) {
        if (!held[s]) {
            searched.corners[s].clear();
        }
    }
    return searched;
}

designfile::Design WithAnswer(const designfile::Design& design, const Optimisation& answer,
                              const HeldCorners& held) {
    designfile::Design changed = design;
    for (std::size_t s = 0; s < held.size(); ++s) {
        if (!held[s]) {
            changed.corners[s] = ShortestText(answer.optimisedHz[s]);
        }
    }
    for (std::size_t w = 0; w < changed.ways.size(); ++w) {
        designfile::WayDesign& way = changed.ways[w];
        if (answer.levelsDb) {
            way.level =
                (*answer.levelsDb)[w] == 0 ? std::string() : ShortestText((*answer.levelsDb)[w]);
        }
        if (answer.reversed) {
            way.reversed = (*answer.reversed)[w];
        }
        if (answer.delaysS) {
            const double ms = (*answer.delaysS)[w] * 1e3;
            way.delay = ms == 0 ? std::string() : ShortestText(ms) + "ms";
            way.offset.clear();
        }
    }
    return changed;
}

circuit::Checked<Optimisation> Optimise(const designfile::Design& design,
                                        const SearchChoices& choices) {
    Optimisation answer;
    answer.startText = design.corners;
    const std::vector<std::string> options = SearchOptions(choices);
    const CommandJson optimised =
        RunCommandJson("optimise", SearchedDesign(design, choices.held), options);
    if (!optimised) {
        return circuit::Checked<Optimisation>::Failure(optimised.error());
    }
    const nlohmann::ordered_json& json = optimised.value();
    for (std::size_t s = 0; s < 4; ++s) {
        answer.optimisedHz[s] = json["corners_hz"][CornerKey(s)].get<double>();
    }
    answer.optimisedObjectiveDb = json["deviation_db"].get<double>();
    answer.optimisedDeviationDb = json["figures"]["sum"]["largest_deviation_db"].get<double>();
    answer.optimisedSpanDb = json["figures"]["sum"]["span_db"].get<double>();
    if (choices.levels) {
        answer.levelsDb.emplace();
        for (std::size_t w = 0; w < WayNames.size(); ++w) {
            (*answer.levelsDb)[w] = json["levels_db"].value(WayNames[w], 0.0);
        }
    }
    if (choices.polarity) {
        answer.reversed.emplace();
        for (std::size_t w = 0; w < WayNames.size(); ++w) {
            const auto& reversed = json["reversed"];
            (*answer.reversed)[w] =
                std::find(reversed.begin(), reversed.end(), WayNames[w]) != reversed.end();
        }
    }
    if (choices.delays) {
        answer.delaysS.emplace();
        for (std::size_t w = 0; w < WayNames.size(); ++w) {
            (*answer.delaysS)[w] = json["delays_s"].value(WayNames[w], 0.0);
        }
    }

    // Every corner given: the design's own objective on the same grid, where a search of its
    // levels alone starts (a search of nothing is refused).
    SearchChoices asGiven = choices;
    asGiven.corners = true;
    asGiven.levels = true;
    asGiven.polarity = asGiven.delays = false;
    const CommandJson start = RunCommandJson("optimise", design, SearchOptions(asGiven));
    if (start.ok()) {
        answer.startObjectiveDb = start.value()["deviation_before_db"].get<double>();
    }
    // The start's sum as response gives it for the same design.
    const CommandJson response = RunCommandJson(
        "response", design,
        choices.standard ? std::vector<std::string>{"--standard"} : std::vector<std::string>{});
    if (response.ok() && response.value().value("acoustic", false)) {
        answer.startDeviationDb = response.value()["sum"]["largest_deviation_db"].get<double>();
        answer.startSpanDb = response.value()["sum"]["span_db"].get<double>();
    }

    const Toggles acoustic{true, choices.standard, false};
    // A corner mistyped, but searched: the answer stands without the start's curves.
    const circuit::Checked<ReadDesign> before = Read(design, acoustic);
    if (before) {
        answer.startHz = before->corners;
    }
    const circuit::Checked<ReadDesign> after =
        Read(WithAnswer(design, answer, choices.held), acoustic);
    if (!after) {
        return answer; // a way's driver file gone since the search read it
    }
    answer.preview = NominalPicture(*after, acoustic);
    answer.preview->title = "optimised";
    if (before) {
        const plot::PlotData start = NominalPicture(*before, acoustic);
        for (std::size_t k = 0; k < answer.preview->curves.size() && k < start.curves.size(); ++k) {
            answer.preview->curves[k].ideal = start.curves[k].points;
        }
        answer.preview->idealLabel = "start";
        answer.preview->title = "optimised, the start dashed";
    }
    return answer;
}

} // namespace crossover::designer
