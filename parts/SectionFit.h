#pragma once

#include "base/Checked.h"
#include "circuit/OpAmpModel.h"
#include "circuit/PartValues.h"
#include "parts/BuiltDeviation.h"
#include "parts/StandardSeries.h"

#include <array>
#include <optional>

namespace crossover::parts {

using circuit::PartIndex;
using circuit::PartValues;
using circuit::SectionFrequencies;

// Values from lowest to highest, in ohms or farads.
struct ValueRange {
    double lowest;
    double highest;
};

// Where a section's parts are best bought and used: resistors well above what an op-amp drives
// with ease and below where noise and leakage tell, capacitors of film or C0G sizes.
inline constexpr ValueRange DefaultResistorRange{1e3, 100e3};
inline constexpr ValueRange DefaultCapacitorRange{100e-12, 1e-6};

struct FitOptions {
    Series capacitors = Series::E12;
    Series resistors = Series::E96;
    // The impedance level of each section (in the order of SectionKind) is chosen so that its
    // resistors fall within resistorRange and its capacitors within capacitorRange, unless a
    // factor is given: it multiplies the calculator's resistors and divides its capacitors.
    ValueRange resistorRange = DefaultResistorRange;
    ValueRange capacitorRange = DefaultCapacitorRange;
    std::array<std::optional<double>, 4> impedance{};
};

// The factor over the calculator's impedance level that the fit of a section starts from: the
// one given, or the middle, in ratio, of the factors that bring the calculator's values for
// targetHz within the ranges (or nearest to them when none does).
double ImpedanceLevel(calc::SectionKind section, double targetHz, const FitOptions& options);

// The gain of a high-pass block alone far into its pass band, from its capacitors alone.
double HighPassGain(calc::SectionKind section, const PartValues& values);

// What a section's parts leave of the ideal third-order Butterworth section at its target
// frequency, with the section driven by an ideal source (through the feed resistor for a
// high-pass, as it stands in the circuit) and an ideal op-amp: the parts' own error, apart from
// the op-amp's.
struct SectionFigures {
    double f3dbHz;           // -3 dB relative to the input (circuit::HalfPowerDb)
    double f3dbErrorPercent; // against the target frequency
    // level - ideal level where it is farthest from 0, where the ideal is above -20 dB; signed as
    // the crossover's figures are: positive when the section is louder than the ideal
    double worstDeviationDb;
    double passBandGainDb; // far into the pass band (behind the feed: 16 times past the
                           // corner); 0 for the ideal section
};

SectionFigures MeasureSection(calc::SectionKind section, const PartValues& values, double targetHz);

struct SectionFit {
    calc::SectionKind section;
    double targetHz;
    double impedanceFactor; // over the calculator's level
    SectionFigures figures;
    // The factor the ranges chose, or the one given; impedanceFactor differs from it where the
    // whole circuit needed a higher level (a high-pass loading the shared feed).
    double rangeImpedanceFactor = impedanceFactor;
    bool givenImpedance = false;
};

// How close the built crossover keeps each output to the calculator's circuit: 0.1 dB from
// capacitors of E12 or finer and resistors of E48 or finer, 0.3 dB from coarser series.
double FitGoalDb(const FitOptions& options);

// The op-amps that the fit checks the whole circuit with: the diagram's type as a single pole.
// The loading of the feed that the check guards against does not depend on the op-amp, and one
// model keeps the parts the same whatever model a command analyses them with.
inline constexpr circuit::OpAmpModel FitCheckOpAmp = circuit::OpAmpModel::SinglePole;

// Standard values for all four sections; the input stage keeps its own parts.
struct CrossoverFit {
    PartValues values;
    std::array<SectionFit, 4> sections;
    double goalDb = 0; // FitGoalDb
    // The built crossover against the calculator's circuit (DeviationFromCalculator).
    BuiltDeviation built;
    // The same at the levels the ranges and the given factors chose, before any was raised: what
    // keeping the ranges would have cost.
    BuiltDeviation atRangeLevels;
    // True when a high-pass's level was raised above its range's for the whole circuit.
    bool leftRanges() const;
};

// What a fit did, counted: the floor of its time is these counts times the time of one score
// (one transfer function evaluated at the check points), of one resistor solution and of one
// whole-circuit check.
struct FitWork {
    std::size_t candidatesScored = 0;
    std::size_t resistorSolves = 0;
    // The whole crossover's rational form built and evaluated at the points of its comparison
    // with the calculator's circuit (CalculatorReference::DeviationOf).
    std::size_t wholeCircuitChecks = 0;
};

// The section's resistors for the exact Butterworth section at targetHz with its capacitors as
// they are in values, by Newton's method from the resistors there; false when none is found
// (values then holds the last step). The first step of every fitted candidate.
bool SolveExactResistors(calc::SectionKind section, double targetHz, PartValues& values);

// Fits one section's seven parts (its three series copies each on their own) to the series:
// capacitors among the standard values near the section's own, resistors solved for the exact
// Butterworth section and then taken at their standard neighbours, the combination with the
// smallest worst deviation winning. Deterministic. targetHz must be positive; values holds the
// result for the section's parts and is left as it is for every other part.
// work, when given, counts what the fit did.
SectionFit FitSection(calc::SectionKind section, double targetHz, const FitOptions& options,
                      PartValues& values, FitWork* work = nullptr);

// Every frequency must be one that a circuit can be built for (circuit::CheckValues). Each
// section is fitted at its level, then the whole circuit is checked against the calculator's:
// while an output lies farther than the goal from it, the high-pass whose capacitors load the
// shared feed most at 20 kHz, among those whose factor is not given, is refitted at a higher
// level (its resistors up, its capacitors down), whatever the ranges say.
base::Checked<CrossoverFit> FitCrossover(const SectionFrequencies& frequencies,
                                         const FitOptions& options = {}, FitWork* work = nullptr);

} // namespace crossover::parts
