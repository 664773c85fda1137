/*
 * Turns the tolerance options from typed text into the fractions and counts of the Monte Carlo
 * settings, and words the parts that deviate from their kind. The constructor binds the options to
 * strings, CLI11 fills these while parsing, and Read, called after that, checks and converts them.
 * An empty percentage means that the option was not given, which Read uses twice: for the
 * tolerance of the whole kind, and to decide whether single parts get one of their own.
 */
#include "design/ToleranceArguments.h"

#include "design/DesignOptions.h"
#include "design/TextTable.h"

#include <cstdint>

namespace crossover::design {
namespace {

// The largest number of runs: each run keeps its figures, and a million already settles the
// percentiles far below any tolerance a part is sold with.
constexpr std::uint64_t MostRuns = 1'000'000;

} // namespace

// CLI11 keeps references to the member strings, so this object must stay at its address until the
// command line has been parsed.
ToleranceArguments::ToleranceArguments(CLI::App& command) {
    const parts::MonteCarloSettings defaults;
    // Set before the options are added, because capture_default_str takes the text the string
    // holds at that moment. The two percentages stay empty, so that Read can tell a missing option
    // from a typed one.
    runs_ = std::to_string(defaults.runs);
    seed_ = std::to_string(defaults.seed);
    command.add_option("--r-tol", resistorPercent_,
                       "tolerance of every resistor in percent, from 0 to below 100; by default "
                       "the grade of the resistors' series with --standard (E96: 1), else " +
                           Significant(100 * defaults.resistorTolerance, 6));
    command.add_option("--c-tol", capacitorPercent_,
                       "tolerance of every capacitor in percent, from 0 to below 100; by default "
                       "the grade of the capacitors' series with --standard (E12: 10), else " +
                           Significant(100 * defaults.capacitorTolerance, 6));
    command.add_option("--runs", runs_, "crossovers drawn, 1 to " + std::to_string(MostRuns))
        ->capture_default_str();
    command.add_option("--seed", seed_, "seed of the draw: the same seed, the same figures")
        ->capture_default_str();
}

parts::MonteCarloSettings
ToleranceArguments::Read(circuit::OpAmpModel model,
                         const std::optional<parts::FitOptions>& series) const {
    const parts::MonteCarloSettings defaults;
    const auto read = [](std::string_view option, const std::string& text, double fallback) {
        // Percent becomes a fraction here, "5" giving 0.05; the fallback is a fraction already.
        return text.empty() ? fallback : ReadPercentOption(option, text) / 100;
    };
    // Braced initialisers are evaluated in the order written, so of several bad options the first
    // in this list is the one reported.
    parts::MonteCarloSettings settings{
        .resistorTolerance =
            read("--r-tol", resistorPercent_,
                 series ? parts::ToleranceOf(series->resistors) : defaults.resistorTolerance),
        .capacitorTolerance =
            read("--c-tol", capacitorPercent_,
                 series ? parts::ToleranceOf(series->capacitors) : defaults.capacitorTolerance),
        .runs = static_cast<std::size_t>(ReadWholeNumberOption("--runs", runs_, 1, MostRuns)),
        .seed = ReadWholeNumberOption("--seed", seed_, 0, UINT64_MAX),
        .model = model};
    // The fixed parts of the input stage, bought from the series that holds their value, vary
    // within its grade as the parts list states it, unless the kind's tolerance is given.
    if (series) {
        // The four frequencies do not matter: parts whose value comes from a section's row are
        // skipped below.
        const circuit::PartValues values = circuit::NominalValues({1e3, 1e3, 1e3, 1e3});
        for (circuit::PartIndex i = 0; i < circuit::PartCount; ++i) {
            const circuit::NetlistPart& part = circuit::Netlist[i];
            if (part.kind == circuit::PartKind::OpAmp ||
                part.source.form == circuit::ValueSource::Form::SectionRow) {
                continue;
            }
            const bool capacitor = part.kind == circuit::PartKind::Capacitor;
            // A tolerance typed for the kind covers its fixed parts too, so their ownTolerance
            // stays unset.
            if (!(capacitor ? capacitorPercent_ : resistorPercent_).empty()) {
                continue;
            }
            settings.ownTolerance[i] = parts::ToleranceOf(parts::SeriesHolding(
                capacitor ? series->capacitors : series->resistors, values[i]));
        }
    }
    return settings;
}

std::string OwnTolerancesText(const parts::MonteCarloSettings& settings) {
    std::string text;
    for (circuit::PartIndex i = 0; i < circuit::PartCount; ++i) {
        const double kind = circuit::Netlist[i].kind == circuit::PartKind::Resistor
                                ? settings.resistorTolerance
                                : settings.capacitorTolerance;
        // An exact comparison is enough for settings from Read, which sets an own tolerance only
        // where the kind's also comes from parts::ToleranceOf. A part of the same grade as its
        // kind is left out.
        if (settings.ownTolerance[i] && *settings.ownTolerance[i] != kind) {
            text += (text.empty() ? "" : ", ") + circuit::DesignatorOf(i) + " \u00b1" +
                    Significant(100 * *settings.ownTolerance[i], 6) + " %";
        }
    }
    return text;
}

} // namespace crossover::design
