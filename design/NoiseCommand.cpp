// noise: what the circuit adds to the signal. The thermal noise of every resistor and of the
// source, and the voltage and current noise of every op-amp, the stages' after the outputs
// included, at each output (a way's last stage) and at their sum:
// the density across the band, the integrated noise unweighted and A-weighted, the largest
// contributors and the signal-to-noise ratio.

#include "design/NoiseCommand.h"

#include "circuit/AcSweep.h"
#include "design/Command.h"
#include "design/CommandResults.h"
#include "design/DesignOptions.h"
#include "design/DesignWarnings.h"
#include "design/NoiseOptions.h"
#include "design/OutputForms.h"
#include "design/StageOptions.h"
#include "design/TextTable.h"
#include "design/UsageError.h"
#include "evaluation/Noise.h"
#include "noise/NoiseAnalysis.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace crossover::design {
namespace {

using noise::ObservedCount;

// CLI11 keeps references into this object, to inputLevel among others, so it is built once in
// shared memory by AddNoiseCommand and not copied afterwards.
struct NoiseOptions {
    explicit NoiseOptions(CLI::App& command)
        : sections(command, SectionFrequencyOptions::Need::All)
        , circuit(command)
        , standard(command)
        , format(command)
        , source(command)
        , density(command, 10, "of the density, from 20 Hz to 20 kHz")
        , stages(command) {
        command
            .add_option("--input-level", inputLevel,
                        "the signal's level at the input, in dBu, for the signal-to-noise ratio")
            ->capture_default_str();
    }

    SectionFrequencyOptions sections;
    CircuitOptions circuit;
    StandardPartsOptions standard;
    OutputFormatOption format;
    SourceImpedanceOption source;
    PointsPerDecadeOption density;
    StageOptions stages;
    double inputLevel = 0;
};

// Column 0 is the frequency and observed point o has column o + 1. NoiseJson uses these names as
// its keys with that same offset, and the density rows of the table and the CSV follow the same
// order, so a column added here has to be added in all three.
std::vector<std::string> DensityHeader() {
    std::vector<std::string> header{"frequency_hz"};
    for (std::size_t o = 0; o < noise::ObservedCount; ++o) {
        header.push_back(noise::NameOfObserved(o) + "_nv_per_rt_hz");
    }
    return header;
}

} // namespace

// The source's impedance comes from the settings kept in the result, the op-amp and the corners
// from the design, so both arguments must belong to the same run.
std::string NoiseDescription(const evaluation::NoiseResult& noise,
                             const evaluation::DesignInputs& design) {
    return "noise at " + Significant(circuit::NoiseTemperatureKelvin, 4) + " K, " +
           DescribeDesign(design.corners, design.model, noise.chosen.note) + "; " +
           DescribeOpAmp(design.opAmpType, design.model.IsIdeal()) + "; source " +
           Significant(noise.settings.sourceOhms, 6) + " Ω";
}

// Shares are of power, not of voltage, because uncorrelated noise adds by squares. With a total of
// 2 µV the divisor is 4e-12, and a contributor with a power of 1e-12 counts as 25%, though by
// itself it is 1 µV. A total of zero gives 0% instead of a division by zero.
std::string ContributorsText(const evaluation::ObservedNoise& summary) {
    std::string text;
    const double total = summary.volts * summary.volts;
    for (const evaluation::NoiseContributor& c : summary.largest) {
        text += (text.empty() ? "" : ", ") + c.designator + ' ' +
                Fixed(total > 0 ? 100 * c.power / total : 0, 0) + '%';
    }
    return text;
}

namespace {

// The analysis has two steps: transfers gives what depends on the circuit and the source, then
// RenderNoise adds the op-amp's noise figures and the input level. A failure of either is a
// UsageError, thrown before anything is printed.
void Run(const NoiseOptions& options, NoiseTransfersOf transfers, Console& console) {
    evaluation::DesignInputs design;
    design.corners = options.sections.ReadAll();
    design.opAmpType = options.circuit.OpAmpFigures();
    design.model = options.circuit.Model();
    // Filled by position: ohms, then dBu, then points per decade. Exchanging the first two would
    // still compile, as both are doubles.
    const evaluation::NoiseSettings settings{options.source.Ohms(), options.inputLevel,
                                             options.density.PointsPerDecade()};
    // A floating-point option can be typed as inf or nan, and either would spoil each
    // signal-to-noise figure without any other sign.
    if (!std::isfinite(options.inputLevel)) {
        throw UsageError("--input-level must be a finite level in dBu");
    }
    design.precision = options.circuit.Precision();
    if (const std::optional<parts::FitOptions> fit = options.standard.Fit()) {
        design.series = *fit;
        design.standard = true;
    }
    design.stages = options.stages.Requests();
    const base::Checked<evaluation::NoiseTransfers> transferred = transfers(design, settings);
    if (!transferred) {
        throw UsageError(transferred.error());
    }
    const base::Checked<evaluation::NoiseResult> noise = evaluation::RenderNoise(
        *transferred, circuit::NoiseOf(design.opAmpType), settings.inputLevelDbu);
    if (!noise) {
        throw UsageError(noise.error());
    }
    Warn(noise->warnings.parts, options.standard.Strict(), console.err);
    Warn(noise->warnings.design, console.err);
    const std::string description = NoiseDescription(*noise, design);
    const std::vector<std::string> densityHeader = DensityHeader();
    const auto& frequencies = noise->frequencies;
    const auto& density = noise->density;
    const auto snr = [&](double volts) { return noise->SnrDb(volts); };
    using noise::ObservedCount;

    const auto asTable = [&](std::ostream& out) {
        out << description << "\n\n";
        TextTable summary({"output", "20 Hz-20 kHz µV", "dBu", "A-weighted µV", "dBu(A)", "SNR dB",
                           "SNR(A) dB", "largest contributors"});
        // observed is indexed in the order that NameOfObserved uses. Voltages are held in volts,
        // hence the factor 1e6 for microvolts, while Dbu takes them unscaled.
        for (std::size_t o = 0; o < ObservedCount; ++o) {
            const evaluation::ObservedNoise& s = noise->observed[o];
            summary.AddRow({noise::NameOfObserved(o), Fixed(s.volts * 1e6, 3),
                            Fixed(noise::Dbu(s.volts), 1), Fixed(s.weightedVolts * 1e6, 3),
                            Fixed(noise::Dbu(s.weightedVolts), 1), Fixed(snr(s.volts), 1),
                            Fixed(snr(s.weightedVolts), 1), ContributorsText(s)});
        }
        summary.WriteAligned(out);
        // States the assumption behind the ratios: with unity gain in the pass band the input
        // level is also the output level, so noise of -100 dBu against a signal of 0 dBu is a
        // ratio of 100 dB.
        out << "(signal-to-noise for " << Fixed(options.inputLevel, 1)
            << " dBu at the input; each output's pass band has unity gain)\n\n";
        TextTable table(densityHeader);
        for (std::size_t i = 0; i < frequencies.size(); ++i) {
            std::vector<std::string> cells{Significant(frequencies[i], 6)};
            for (const double d : density[i]) {
                cells.push_back(Fixed(d, 2));
            }
            // The cells are moved into the table and built afresh for the next frequency, so
            // nothing may read them after this.
            table.AddRow(std::move(cells));
        }
        table.WriteAligned(out);
    };
    // Only the density is written, as one table of one width. The integrated figures, the ratios
    // and the contributors are left to the other two formats.
    const auto asCsv = [&](std::ostream& out) {
        TextTable table(densityHeader);
        for (std::size_t i = 0; i < frequencies.size(); ++i) {
            std::vector<std::string> cells{Significant(frequencies[i], 10)};
            for (const double d : density[i]) {
                cells.push_back(Significant(d, 10));
            }
            table.AddRow(std::move(cells));
        }
        table.WriteCsv(out);
    };
    const auto asJson = [&] { return NoiseJson(*noise, design); };
    WriteAs(options.format.Format(), {asTable, asCsv, asJson}, console.out);
}

} // namespace

// Figures keep full precision here, where the table rounds them. The outputs are keyed by name,
// the density is an array with one object for each frequency, and each unit stands in its key.
nlohmann::json NoiseJson(const evaluation::NoiseResult& noise,
                         const evaluation::DesignInputs& design) {
    using noise::ObservedCount;
    const std::vector<std::string> densityHeader = DensityHeader();
    nlohmann::json document{{"design", NoiseDescription(noise, design)},
                            {"opamp", OpAmpJson(design.opAmpType, design.model.IsIdeal())},
                            {"temperature_k", circuit::NoiseTemperatureKelvin},
                            {"source_ohms", noise.settings.sourceOhms},
                            {"input_level_dbu", noise.settings.inputLevelDbu}};
    for (std::size_t o = 0; o < ObservedCount; ++o) {
        const evaluation::ObservedNoise& s = noise.observed[o];
        nlohmann::json entry;
        entry["integrated_uv"] = s.volts * 1e6;
        entry["integrated_dbu"] = noise::Dbu(s.volts);
        entry["a_weighted_uv"] = s.weightedVolts * 1e6;
        entry["a_weighted_dbu"] = noise::Dbu(s.weightedVolts);
        entry["snr_db"] = noise.SnrDb(s.volts);
        entry["snr_a_db"] = noise.SnrDb(s.weightedVolts);
        nlohmann::json largest = nlohmann::json::array();
        for (const evaluation::NoiseContributor& c : s.largest) {
            // The power is in volts squared, so its root times 1e6 is the contributor's own noise
            // in microvolts: 1e-12 becomes 1. These values do not add up to the integrated noise;
            // their squares do, as far as the listed contributors go.
            largest.push_back({{"designator", c.designator}, {"uv", std::sqrt(c.power) * 1e6}});
        }
        entry["largest_contributors"] = largest;
        // Indexing a missing key creates it, so the first output makes the outputs object.
        document["outputs"][noise::NameOfObserved(o)] = entry;
    }
    nlohmann::json points = nlohmann::json::array();
    for (std::size_t i = 0; i < noise.frequencies.size(); ++i) {
        nlohmann::json point;
        point[densityHeader[0]] = noise.frequencies[i];
        for (std::size_t o = 0; o < ObservedCount; ++o) {
            point[densityHeader[o + 1]] = noise.density[i][o];
        }
        points.push_back(point);
    }
    document["density"] = points;
    return document;
}

// Builds its Command by hand because Run needs transfers besides the options. Both closures share
// ownership of the options, to which CLI11 holds plain references, so the returned Command has to
// be kept until the program has parsed its arguments. The pointer transfers is copied into the
// closure and called only when the command runs.
Command AddNoiseCommand(CLI::App& program, NoiseTransfersOf transfers) {
    CLI::App* command = program.add_subcommand(
        "noise", "the noise at each output and at the sum: density, integrated and A-weighted "
                 "noise from 20 Hz to 20 kHz, the largest contributors and the signal-to-noise "
                 "ratio");
    auto options = std::make_shared<NoiseOptions>(*command);
    return {command,
            [options, transfers](Console& console) { Run(*options, transfers, console); },
            {},
            [options] { return StagesAmong(*options); }};
}

Command AddNoiseCommand(CLI::App& program) {
    return AddNoiseCommand(program, evaluation::TransferNoise);
}

} // namespace crossover::design
