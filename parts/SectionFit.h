#pragma once

#include "circuit/PartValues.h"
#include "parts/Checked.h"
#include "parts/StandardSeries.h"

#include <array>

namespace crossover::parts {

using circuit::PartIndex;
using circuit::PartValues;
using circuit::SectionFrequencies;

struct FitOptions {
    Series capacitors = Series::E12;
    Series resistors = Series::E96;
};

// What a section's parts leave of the ideal third-order Butterworth section at its target
// frequency, with the section driven alone by an ideal source and an ideal op-amp: the parts'
// own error, apart from the op-amp's.
struct SectionFigures {
    double f3dbHz;           // -3 dB relative to the input (circuit::HalfPowerDb)
    double f3dbErrorPercent; // against the target frequency
    // level - ideal level where it is farthest from 0, where the ideal is above -20 dB; signed as
    // the crossover's figures are: positive when the section is louder than the ideal
    double worstDeviationDb;
    double passBandGainDb; // far into the pass band; 0 for the ideal section
};

SectionFigures MeasureSection(SectionKind section, const PartValues& values, double targetHz);

struct SectionFit {
    SectionKind section;
    double targetHz;
    SectionFigures figures;
};

// Standard values for all four sections; the input stage keeps its own parts.
struct CrossoverFit {
    PartValues values;
    std::array<SectionFit, 4> sections;
};

// Fits one section's seven parts (its three series copies each on their own) to the series:
// capacitors among the standard values near the section's own, resistors solved for the exact
// Butterworth section and then taken at their standard neighbours, the combination with the
// smallest worst deviation winning. Deterministic. targetHz must be positive; values holds the
// result for the section's parts and is left as it is for every other part.
SectionFit FitSection(SectionKind section, double targetHz, const FitOptions& options,
                      PartValues& values);

// Every frequency must be one that a circuit can be built for (circuit::FaultOfValues).
Checked<CrossoverFit> FitCrossover(const SectionFrequencies& frequencies,
                                   const FitOptions& options = {});

} // namespace crossover::parts
