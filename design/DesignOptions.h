#pragma once

#include "calc/SectionKind.h"
#include "circuit/OpAmpModel.h"
#include "circuit/OutputResponse.h"
#include "circuit/PartValues.h"
#include "circuit/SectionName.h"
#include "design/MessageText.h"
#include "evaluation/DesignDescription.h"
#include "evaluation/DesignInputs.h"
#include "optimise/OptimiseCrossover.h"
#include "parts/SectionFit.h"

#include <CLI/CLI.hpp>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace crossover::design {

// The option of each section's corner frequency, in the order of SectionKind: the section's
// name after two dashes.
inline constexpr std::array<std::string_view, 4> SectionOptions{"--high", "--mid-high", "--mid-low",
                                                                "--low"};

using circuit::SectionName;

static_assert([] {
    for (std::size_t s = 0; s < SectionOptions.size(); ++s) {
        if (SectionOptions[s].substr(0, 2) != "--" ||
            SectionOptions[s].substr(2) != SectionName(static_cast<calc::SectionKind>(s))) {
            return false;
        }
    }
    return true;
}());

using evaluation::DescribeDesign;

// A frequency read from its option: the text as given, checked by ReadFrequencyOption.
double ReadFrequencyOption(std::string_view option, const std::string& text);

// LOW-HIGH split at its dash, the first one not inside an exponent (1e-9-1e-6): the two texts,
// or nothing without such a dash. Every option that takes a range reads it so.
std::optional<std::pair<std::string, std::string>> SplitRange(const std::string& text);

// optimise's --search-range, each LOW-HIGH or CORNER=LOW-HIGH, the whole ranges first: each
// corner's range; and --target-slope, in dB per octave from -12 to 12. Throw UsageError.
std::array<optimise::FrequencyRange, 4> ReadSearchRanges(const std::vector<std::string>& texts);
double ReadTargetSlope(const std::string& text);

// A tolerance in percent read from its option: a number from 0 up to, not including, 100.
double ReadPercentOption(std::string_view option, const std::string& text);

// A whole number from lowest to highest read from its option.
std::uint64_t ReadWholeNumberOption(std::string_view option, const std::string& text,
                                    std::uint64_t lowest, std::uint64_t highest);

// A check for an option whose value is one of names; its refusal names them all. The help shows
// them as {a,b,c}.
CLI::Validator OneOf(const std::vector<std::string>& names);

// A check for an option whose value is a whole number from lowest to highest, worded as
// ReadWholeNumberOption words it.
CLI::Validator WholeNumberFrom(std::uint64_t lowest, std::uint64_t highest);

// Refuses an option that the command would ignore without another: throws UsageError naming
// the option given and the one it needs, e.g. "--reverse acts on the sweep: give --sweep too".
void RefuseWithout(const CLI::App& command, std::string_view option, std::string_view needed,
                   std::string_view why);

// Refuses an option that the command would ignore beside another: throws UsageError naming
// both, e.g. "--values chooses among ... : leave out --values or --standard".
void RefuseWith(const CLI::App& command, std::string_view option, std::string_view other,
                std::string_view why);

// The rules of CircuitOptions beside StandardPartsOptions: --values only without --standard,
// --caps and --resistors only with it.
void RefuseIgnoredPartOptions(const CLI::App& command);

// The four corner frequencies, each an option; all required, or any of them.
class SectionFrequencyOptions {
public:
    enum class Need { All, Any };

    SectionFrequencyOptions(CLI::App& command, Need need);

    // The frequencies given, checked; throws UsageError naming the option at fault.
    std::array<std::optional<double>, 4> Read() const;
    // All four, for a command that needs all four.
    circuit::SectionFrequencies ReadAll() const;

private:
    std::array<std::string, 4> texts_;
    std::array<CLI::Option*, 4> options_{};
};

// --opamp: the model of the op-amps; --opamp-type: the type whose figures the model takes, each
// of which --gbw, --a0, --en, --in, --slew and --flicker-corner override.
class OpAmpOption {
public:
    explicit OpAmpOption(CLI::App& command);

    // Checked; throw UsageError naming the option at fault.
    circuit::OpAmpModel Model() const;
    circuit::OpAmpFigures Figures() const;

private:
    std::string model_{circuit::NameOf(circuit::OpAmpModel::SinglePole)};
    std::string type_{circuit::DiagramOpAmp.name};
    std::string gbw_, a0_, en_, in_, slew_, flickerCorner_;
};

// The type of that name with its datasheet's figures, the model of that name (ideal or
// single-pole) taking them, and a series of that name for its option; each throws UsageError
// naming the option (--opamp-type, --opamp) at fault.
circuit::OpAmpFigures ReadOpAmpType(const std::string& type);
circuit::OpAmpModel ReadOpAmpModel(const std::string& model, const circuit::OpAmpFigures& type);
parts::Series ReadSeriesOption(std::string_view option, const std::string& name);

// How the circuit is evaluated: the op-amp model and which values stand on the parts.
class CircuitOptions {
public:
    explicit CircuitOptions(CLI::App& command);

    circuit::OpAmpModel Model() const { return opAmp_.Model(); }
    circuit::OpAmpFigures OpAmpFigures() const { return opAmp_.Figures(); }
    circuit::ValuePrecision Precision() const;

private:
    OpAmpOption opAmp_;
    std::string precision_ = "displayed";
};

// The ranges a section's impedance level aims its parts at unless --r-range and --c-range say
// otherwise.
inline constexpr std::string_view ResistorRangeByDefault = "1k-100k";
inline constexpr std::string_view CapacitorRangeByDefault = "100p-1u";

// The standard series that parts are fitted from, --caps and --resistors, and the impedance level
// of each section: --r-range and --c-range, --impedance SECTION=FACTOR or calculator.
class SeriesOptions {
public:
    explicit SeriesOptions(CLI::App& command);

    // Checked; throws UsageError naming the option at fault.
    parts::FitOptions Fit() const;
    // --strict: a warning about a fitted part is an error.
    bool Strict() const { return strict_; }

private:
    bool strict_ = false;
    std::string capacitors_{parts::NameOf(parts::FitOptions{}.capacitors)};
    std::string resistors_{parts::NameOf(parts::FitOptions{}.resistors)};
    std::string resistorRange_{ResistorRangeByDefault};
    std::string capacitorRange_{CapacitorRangeByDefault};
    std::vector<std::string> impedance_;
};

// --standard: the crossover with parts fitted from the standard series instead of the ideal one.
class StandardPartsOptions {
public:
    explicit StandardPartsOptions(CLI::App& command);

    // The fit asked for, or nothing for the ideal values.
    std::optional<parts::FitOptions> Fit() const;
    bool Strict() const { return series_.Strict(); }

private:
    bool standard_ = false;
    SeriesOptions series_;
};

// A log-spaced sweep from --from to --to.
class SweepRangeOptions {
public:
    explicit SweepRangeOptions(CLI::App& command);

    // Checked: both positive, from below to.
    std::pair<double, double> Range() const;

private:
    std::string from_ = "10";
    std::string to_ = "100k";
};

// --points-per-decade: the density of a log-spaced sweep, in every command that sweeps, laid out
// as circuit::AcSweep says.
class PointsPerDecadeOption {
public:
    // A sweep from --from to --to (SweepRangeOptions).
    PointsPerDecadeOption(CLI::App& command, int byDefault);
    // A sweep over a span of the command's own, which span names for --help ("of the density,
    // from 20 Hz to 20 kHz").
    PointsPerDecadeOption(CLI::App& command, int byDefault, const std::string& span);

    int PointsPerDecade() const { return pointsPerDecade_; }

private:
    int pointsPerDecade_;
};

// --reverse: the outputs whose drivers are connected the other way round, negated in the sum.
// May be given more than once.
class ReversedOutputsOption {
public:
    // description: what the reversal acts on, for --help.
    ReversedOutputsOption(CLI::App& command, const std::string& description);

    circuit::Polarities Polarities() const;

private:
    std::vector<std::string> names_;
};

} // namespace crossover::design

namespace crossover::designfile {
struct Design;
}

namespace crossover::design {

class StageOptions;

// --design FILE: a design file (designfile/) whose corners, series, op-amp, drivers and band
// stand for the command's options of the same meaning, and whose ways' stages go to stages
// where the command takes them; the command line's own options win (MergeDesignFile).
void AddDesignFileOption(CLI::App& command, StageOptions* stages);

// The options a design stands for, each name followed by its value (--high 3k, --driver
// high=FILE, --reverse mid), drivers resolved from designPath's folder. Only what the design
// gives; the order of the options as a command lists them.
std::vector<std::string> DesignArguments(const designfile::Design& design,
                                         const std::string& designPath);

// A design's corners as it gives them (any may be missing) and the rest of it as the analyses
// take it, the drivers' files read: what its options would give, read from its fields, the
// drivers' paths resolved from designPath's folder. With Need::All every corner is required. The
// first fault's one line instead, naming the option of the field at fault.
struct GivenDesign {
    std::array<std::optional<double>, 4> corners;
    evaluation::DesignInputs inputs; // its corners those given, 0 where missing
};
base::Checked<GivenDesign> ReadDesignInputs(const designfile::Design& design,
                                            const std::string& designPath,
                                            SectionFrequencyOptions::Need need);

// The options of the design file that --design names joined to command's, those that the
// command takes and that its command line does not give (a way's option is given for that way
// alone; any --reverse replaces the file's), each checked as if typed; the ways' stages handed
// to stages as the file holds them, when the command takes stages (nullptr where not). Throws
// RunError when the file cannot be read, or when it holds stages after the outputs for noise,
// which does not analyse them; CLI::ParseError when a value of it is refused.
void MergeDesignFile(CLI::App& command, const std::string& file, StageOptions* stages);

} // namespace crossover::design
