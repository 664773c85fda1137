// noise: what the circuit adds to the signal. The thermal noise of every resistor and of the
// source, and the voltage and current noise of every op-amp, at each output and at their sum:
// the density across the band, the integrated noise unweighted and A-weighted, the largest
// contributors and the signal-to-noise ratio.

#include "circuit/AcSweep.h"
#include "design/ChosenValues.h"
#include "design/Command.h"
#include "design/DesignOptions.h"
#include "design/DesignWarnings.h"
#include "design/NoiseOptions.h"
#include "design/OutputForms.h"
#include "design/TextTable.h"
#include "design/UsageError.h"
#include "noise/NoiseAnalysis.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace crossover::design {
namespace {

using noise::ObservedCount;

// The audio band, over which the noise is integrated and its density shown.
constexpr double BandFromHz = 20, BandToHz = 20e3;

struct NoiseOptions {
    explicit NoiseOptions(CLI::App& command)
        : sections(command, SectionFrequencyOptions::Need::All)
        , circuit(command)
        , standard(command)
        , format(command)
        , source(command)
        , density(command, 10, "of the density, from 20 Hz to 20 kHz") {
        // The members' own initialisers have run by now, so capture_default_str shows inputLevel's
        // 0 as the default in the help.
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
    double inputLevel = 0;
};

struct Contributor {
    std::string designator;
    double power; // V^2 over the band
};

// The noise over the band at one observed point, an output or the sum. ContributorsText takes the
// contributors' shares of volts, the unweighted figure.
struct ObservedSummary {
    double volts, weightedVolts;
    std::vector<Contributor> largest; // at most three, the largest first
};

// The sources count as uncorrelated, so their powers add: those that share a designator are summed
// into one contributor, and the root is taken of the totals at the end.
ObservedSummary Summarise(const noise::IntegratedNoise& integrated, std::size_t observed) {
    std::map<std::string, double> byDesignator;
    for (std::size_t s = 0; s < noise::NoiseSourceCount; ++s) {
        byDesignator[noise::NoiseAnalysis::DesignatorOf(noise::NoiseSources[s])] +=
            integrated.power[s][observed];
    }
    std::vector<Contributor> all;
    for (const auto& [designator, power] : byDesignator) {
        all.push_back({designator, power});
    }
    // The map hands the contributors over sorted by designator and the sort is stable, so equal
    // powers keep that order and repeated runs print the same list.
    std::stable_sort(all.begin(), all.end(),
                     [](const Contributor& a, const Contributor& b) { return a.power > b.power; });
    // The smaller of the two sizes keeps resize from padding a short list with empty contributors.
    all.resize(std::min<std::size_t>(all.size(), 3));
    return {std::sqrt(integrated.Total(observed, false)),
            std::sqrt(integrated.Total(observed, true)), all};
}

std::string ContributorsText(const ObservedSummary& summary) {
    std::string text;
    const double total = summary.volts * summary.volts;
    for (const Contributor& c : summary.largest) {
        // Shares are of power, not voltage: 3 and 4 µV make 5 µV together and show as 36% and 64%.
        // Without noise the total is 0, and the share is written as 0 instead of dividing by it.
        text += (text.empty() ? "" : ", ") + c.designator + ' ' +
                Fixed(total > 0 ? 100 * c.power / total : 0, 0) + '%';
    }
    return text;
}

void Run(const NoiseOptions& options, Console& console) {
    const circuit::SectionFrequencies corners = options.sections.ReadAll();
    const circuit::OpAmpFigures type = options.circuit.OpAmpFigures();
    const circuit::OpAmpModel model = options.circuit.Model();
    const double sourceOhms = options.source.Ohms();
    // Text such as inf or nan can read as a double; it would carry through to the signal-to-noise
    // figures, so it is refused before the analysis starts.
    if (!std::isfinite(options.inputLevel)) {
        throw UsageError("--input-level must be a finite level in dBu");
    }
    const ChosenValues chosen =
        ChooseValues(corners, options.circuit.Precision(), options.standard.Fit());
    // Warnings go to the error stream, which keeps CSV or JSON on standard output readable by a
    // program.
    Warn(chosen.warnings, options.standard.Strict(), console.err);
    // The noise figures come from the op-amp type whichever gain model is chosen, so an ideal
    // model is still given its op-amps' noise.
    const noise::NoiseAnalysis analysis(chosen.values, model, {circuit::NoiseOf(type), sourceOhms});
    const noise::IntegratedNoise integrated = noise::Integrate(analysis, BandFromHz, BandToHz);
    std::array<ObservedSummary, ObservedCount> summaries;
    for (std::size_t o = 0; o < ObservedCount; ++o) {
        summaries[o] = Summarise(integrated, o);
    }
    // The sweep covers the same band as the integration, so the density shown belongs to the noise
    // summed above.
    const std::vector<double> frequencies =
        circuit::SweepFrequencies({options.density.PointsPerDecade(), BandFromHz, BandToHz});
    std::vector<std::array<double, ObservedCount>> density; // nV/sqrt(Hz)
    for (const double f : frequencies) {
        const noise::NoiseAtFrequency point = analysis.At(f);
        std::array<double, ObservedCount> row{};
        for (std::size_t o = 0; o < ObservedCount; ++o) {
            // The total is in V² per Hz: its root times 1e9 gives nV/√Hz, so 2.5e-17 becomes 5.
            row[o] = std::sqrt(point.TotalPower(o)) * 1e9;
        }
        density.push_back(row);
    }
    const std::string description = "noise at " + Significant(circuit::NoiseTemperatureKelvin, 4) +
                                    " K, " + DescribeDesign(corners, model, chosen.note) + "; " +
                                    DescribeOpAmp(type, model.IsIdeal()) + "; source " +
                                    Significant(sourceOhms, 6) + " Ω";
    // Column 0 is the frequency and column o + 1 the observed point o. The table, the CSV and the
    // JSON points take their names from here, so the rows must keep this order.
    std::vector<std::string> densityHeader{"frequency_hz"};
    for (std::size_t o = 0; o < ObservedCount; ++o) {
        densityHeader.push_back(noise::NameOfObserved(o) + "_nv_per_rt_hz");
    }
    // Levels in dBu subtract: 4 dBu at the input over noise of -100 dBu gives 104 dB. The input's
    // level can stand for the output's because the pass bands have unity gain.
    const auto snr = [&](double volts) { return options.inputLevel - noise::Dbu(volts); };

    // The three writers capture by reference the results computed above, so they must be used
    // before Run returns; WriteAs receives them together with the chosen format.
    const auto asTable = [&](std::ostream& out) {
        out << description << "\n\n";
        TextTable summary({"output", "20 Hz-20 kHz µV", "dBu", "A-weighted µV", "dBu(A)", "SNR dB",
                           "SNR(A) dB", "largest contributors"});
        for (std::size_t o = 0; o < ObservedCount; ++o) {
            const ObservedSummary& s = summaries[o];
            summary.AddRow({noise::NameOfObserved(o), Fixed(s.volts * 1e6, 3),
                            Fixed(noise::Dbu(s.volts), 1), Fixed(s.weightedVolts * 1e6, 3),
                            Fixed(noise::Dbu(s.weightedVolts), 1), Fixed(snr(s.volts), 1),
                            Fixed(snr(s.weightedVolts), 1), ContributorsText(s)});
        }
        summary.WriteAligned(out);
        out << "(signal-to-noise for " << Fixed(options.inputLevel, 1)
            << " dBu at the input; each output's pass band has unity gain)\n\n";
        TextTable table(densityHeader);
        for (std::size_t i = 0; i < frequencies.size(); ++i) {
            std::vector<std::string> cells{Significant(frequencies[i], 6)};
            for (const double d : density[i]) {
                cells.push_back(Fixed(d, 2));
            }
            table.AddRow(std::move(cells));
        }
        table.WriteAligned(out);
    };
    // The CSV holds the density alone, one table with a single header; the integrated figures and
    // the contributors appear in the table and JSON forms.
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
    const auto asJson = [&] {
        nlohmann::json document{{"design", description},
                                {"opamp", OpAmpJson(type, model.IsIdeal())},
                                {"temperature_k", circuit::NoiseTemperatureKelvin},
                                {"source_ohms", sourceOhms},
                                {"input_level_dbu", options.inputLevel}};
        for (std::size_t o = 0; o < ObservedCount; ++o) {
            const ObservedSummary& s = summaries[o];
            nlohmann::json entry;
            entry["integrated_uv"] = s.volts * 1e6;
            entry["integrated_dbu"] = noise::Dbu(s.volts);
            entry["a_weighted_uv"] = s.weightedVolts * 1e6;
            entry["a_weighted_dbu"] = noise::Dbu(s.weightedVolts);
            entry["snr_db"] = snr(s.volts);
            entry["snr_a_db"] = snr(s.weightedVolts);
            nlohmann::json largest = nlohmann::json::array();
            for (const Contributor& c : s.largest) {
                // The contributor's own voltage is the root of its power, so these figures add up
                // by squares, not directly.
                largest.push_back({{"designator", c.designator}, {"uv", std::sqrt(c.power) * 1e6}});
            }
            entry["largest_contributors"] = largest;
            // The first use of outputs creates it as an object. nlohmann::json sorts keys by name,
            // so the outputs need not appear in loop order.
            document["outputs"][noise::NameOfObserved(o)] = entry;
        }
        nlohmann::json points = nlohmann::json::array();
        for (std::size_t i = 0; i < frequencies.size(); ++i) {
            nlohmann::json point;
            point[densityHeader[0]] = frequencies[i];
            for (std::size_t o = 0; o < ObservedCount; ++o) {
                point[densityHeader[o + 1]] = density[i][o];
            }
            points.push_back(point);
        }
        document["density"] = points;
        return document;
    };
    WriteAs(options.format.Format(), {asTable, asCsv, asJson}, console.out);
}

} // namespace

Command AddNoiseCommand(CLI::App& program) {
    return AddCommandOf<NoiseOptions>(
        program, "noise",
        "the noise at each output and at the sum: density, integrated and A-weighted "
        "noise from 20 Hz to 20 kHz, the largest contributors and the signal-to-noise "
        "ratio",
        Run);
}

} // namespace crossover::design
