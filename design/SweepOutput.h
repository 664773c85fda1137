#pragma once

#include "circuit/AcSweep.h"
#include "circuit/CrossoverTransfer.h"
#include "circuit/OutputResponse.h"

#include <ostream>

namespace crossover::design {

// A log-spaced sweep, laid out as the SPICE deck's, with the polarities of its sum.
struct Sweep {
    circuit::AcSweep grid;
    circuit::Polarities polarities; // of the outputs in the sum

    int Points() const { return circuit::StepCount(grid) + 1; }
    double FrequencyOf(int i) const { return circuit::FrequencyAt(grid, i); }
};

// The sweep's level and phase of each output and of the sum, written as they are computed, so
// that a sweep of any length takes the same memory. A level or phase that cannot be computed is
// written as "none" (null in JSON).

// For reading: fixed columns, frequencies to 6 digits, levels and phases to 3 decimals.
void WriteSweepTable(const circuit::CrossoverRational& crossover, const Sweep& sweep,
                     std::ostream& out);
// For programs: a header line, then ten digits a number.
void WriteSweepCsv(const circuit::CrossoverRational& crossover, const Sweep& sweep,
                   std::ostream& out);
// A JSON array of one object a point, each number in its shortest exact text, laid out as a
// member of an object indented by two spaces.
void WriteSweepJson(const circuit::CrossoverRational& crossover, const Sweep& sweep,
                    std::ostream& out);

} // namespace crossover::design
