/*
 * Runs the crossover search for a design and gathers its answer beside the figures the design
 * started with. Optimise blanks the corners that are not held, searches, then measures the start
 * by a second search and by a response of the design as it stands. Only a refusal of the first
 * search fails the whole; a later step that fails leaves its optional fields empty. WithAnswer
 * writes an answer back into a design, both for the preview here and for a caller that applies it.
 */
#include "designer/Optimisation.h"

#include "base/ShortestText.h"
#include "circuit/SectionName.h"
#include "design/DesignOptions.h"
#include "design/MessageText.h"
#include "design/UsageError.h"
#include "designer/DesignEvaluation.h"
#include "evaluation/Optimise.h"
#include "evaluation/Response.h"

#include <algorithm>
#include <sstream>

namespace crossover::designer {
namespace {

// The loops over the ways take their bound of three from here; index w means high, mid, low in
// this order in levelsDb, reversed and delaysS.
constexpr std::array<const char*, 3> WayNames{"high", "mid", "low"};

} // namespace

// The list of what varies is the second word whatever the choices, and empty when nothing is
// chosen; SettingsOf reads it as words[1], so it must keep that place. Corners and levels chosen
// give "--vary" and "corners,levels".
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
    // Each range gets an option word of its own: two ranges apart by blanks add four words, and a
    // text of blanks alone adds none.
    for (std::string range; ranges >> range;) {
        words.insert(words.end(), {"--search-range", range});
    }
    if (!choices.targetSlope.empty()) {
        words.insert(words.end(), {"--target-slope", choices.targetSlope});
    }
    // Protection is what the command does unless told otherwise, so only "off" is spelled out.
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

// The corners held must be those the answer was searched with: a corner not held takes the
// answer's value, whatever text the design has there now. An optional that is empty leaves the
// design's own value.
designfile::Design WithAnswer(const designfile::Design& design, const Optimisation& answer,
                              const HeldCorners& held) {
    designfile::Design changed = design;
    for (std::size_t s = 0; s < held.size(); ++s) {
        if (!held[s]) {
            changed.corners[s] = base::ShortestText(answer.optimisedHz[s]);
        }
    }
    for (std::size_t w = 0; w < changed.ways.size(); ++w) {
        designfile::WayDesign& way = changed.ways[w];
        if (answer.levelsDb) {
            // A level of zero is written as an empty text, not as "0"; a delay of zero below
            // likewise.
            way.level = (*answer.levelsDb)[w] == 0 ? std::string()
                                                   : base::ShortestText((*answer.levelsDb)[w]);
        }
        if (answer.reversed) {
            way.reversed = (*answer.reversed)[w];
        }
        if (answer.delaysS) {
            // The answer is in seconds, the design's text in milliseconds: 0.001 s is written as 1
            // with the suffix ms. The offset is cleared even when the delay comes out as zero.
            const double ms = (*answer.delaysS)[w] * 1e3;
            way.delay = ms == 0 ? std::string() : base::ShortestText(ms) + "ms";
            way.offset.clear();
        }
    }
    return changed;
}

namespace {

// The search's settings for the choices, read as optimise reads its options; its one-line
// refusal instead.
base::Checked<evaluation::OptimiseSettings> SettingsOf(const SearchChoices& choices,
                                                       const SearchedInputs& searched) {
    using Settings = base::Checked<evaluation::OptimiseSettings>;
    evaluation::OptimiseSettings settings;
    settings.givenCorners = searched.given;
    const std::vector<std::string> words = SearchOptions(choices);
    const base::Checked<optimise::Varied> varied = optimise::ParseVaried(words[1]);
    if (!varied) {
        return Settings::Failure("--vary: " + base::Printable(varied.error()));
    }
    settings.vary = *varied;
    std::vector<std::string> ranges;
    std::istringstream typed(choices.searchRange);
    for (std::string range; typed >> range;) {
        ranges.push_back(range);
    }
    // A mistyped text makes these readers throw UsageError; it is caught here so that the refusal
    // comes back as a value, like that of --vary above.
    try {
        settings.searchRanges = design::ReadSearchRanges(ranges);
        settings.targetSlopeDbPerOctave =
            choices.targetSlope.empty() ? 0 : design::ReadTargetSlope(choices.targetSlope);
    } catch (const design::UsageError& error) {
        return Settings::Failure(error.what());
    }
    settings.protectDrivers = choices.protectDrivers;
    return settings;
}

// The design searched with the choices: the design read without the corners the search is to
// find, and the search run.
base::Checked<evaluation::OptimiseAnswer> Searched(const designfile::Design& design,
                                                   const SearchChoices& choices) {
    const base::Checked<SearchedInputs> searched = ReadSearched(design);
    if (!searched) {
        return base::Checked<evaluation::OptimiseAnswer>::Failure(searched.error());
    }
    const auto settings = SettingsOf(choices, *searched);
    if (!settings) {
        return base::Checked<evaluation::OptimiseAnswer>::Failure(settings.error());
    }
    // A copy, since the inputs as read are const and the choice of standard parts is still to be
    // set in them.
    evaluation::DesignInputs inputs = searched->inputs;
    inputs.standard = choices.standard;
    return evaluation::Optimise(inputs, *settings);
}

} // namespace

base::Checked<Optimisation> Optimise(const designfile::Design& design,
                                     const SearchChoices& choices) {
    Optimisation answer;
    answer.startText = design.corners;
    const base::Checked<evaluation::OptimiseAnswer> optimised =
        Searched(SearchedDesign(design, choices.held), choices);
    if (!optimised) {
        return base::Checked<Optimisation>::Failure(optimised.error());
    }
    const optimise::CrossoverDesign& found = optimised->result.after;
    answer.optimisedHz = found.corners;
    answer.optimisedObjectiveDb = optimised->result.deviationDb;
    answer.optimisedDeviationDb = optimised->figures.figures.sum.largestDeviationDb;
    answer.optimisedSpanDb = optimised->figures.figures.sum.SpanDb();
    // Filled just for what was varied, here and in the two blocks below, since WithAnswer writes
    // whatever is present into the design.
    if (choices.levels) {
        answer.levelsDb.emplace();
        for (std::size_t w = 0; w < WayNames.size(); ++w) {
            (*answer.levelsDb)[w] = found.trims.levelsDb[w];
        }
    }
    if (choices.polarity) {
        answer.reversed.emplace();
        for (std::size_t w = 0; w < WayNames.size(); ++w) {
            (*answer.reversed)[w] = found.trims.polarities.of[w] == circuit::Polarity::Reversed;
        }
    }
    if (choices.delays) {
        answer.delaysS.emplace();
        for (std::size_t w = 0; w < WayNames.size(); ++w) {
            (*answer.delaysS)[w] = found.trims.delaysS[w];
        }
    }

    // Every corner given: the design's own objective on the same grid, where a search of its
    // levels alone starts (a search of nothing is refused).
    SearchChoices asGiven = choices;
    asGiven.corners = true;
    asGiven.levels = true;
    asGiven.polarity = asGiven.delays = false;
    // The design goes in with its corners uncleared, unlike in the first search. Only the
    // deviation before the search is taken from this run, not the levels it finds; a refusal
    // leaves the start's objective empty.
    if (const auto start = Searched(design, asGiven); start) {
        answer.startObjectiveDb = start->result.deviationBeforeDb;
    }
    // The start's sum as response gives it for the same design.
    if (const base::Checked<ReadDesign> read = Read(design, {true, choices.standard, false});
        read && read->inputs.hasDrivers) {
        if (const auto response = evaluation::EvaluateAcousticResponse(read->inputs); response) {
            answer.startDeviationDb = response->figures.sum.largestDeviationDb;
            answer.startSpanDb = response->figures.sum.SpanDb();
        }
    }

    const Toggles acoustic{true, choices.standard, false};
    // A corner mistyped, but searched: the answer stands without the start's curves.
    const base::Checked<ReadDesign> before = Read(design, acoustic);
    if (before) {
        answer.startHz = before->corners;
    }
    // Read back from the design as WithAnswer writes it, so that the preview shows what applying
    // the answer to this design would give.
    const base::Checked<ReadDesign> after =
        Read(WithAnswer(design, answer, choices.held), acoustic);
    if (!after) {
        return answer; // a way's driver file gone since the search read it
    }
    answer.preview = NominalPicture(*after, acoustic);
    answer.preview->title = "optimised";
    if (before) {
        const plot::PlotData start = NominalPicture(*before, acoustic);
        // Curves are paired by their place in the two pictures, and the shorter list sets the
        // bound; a curve beyond it gets no start beneath it.
        for (std::size_t k = 0; k < answer.preview->curves.size() && k < start.curves.size(); ++k) {
            answer.preview->curves[k].ideal = start.curves[k].points;
        }
        answer.preview->idealLabel = "start";
        answer.preview->title = "optimised, the start dashed";
    }
    return answer;
}

} // namespace crossover::designer
