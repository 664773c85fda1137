#pragma once

#include "circuit/CrossoverTransfer.h"
#include "circuit/OutputResponse.h"

#include <ostream>

namespace crossover::design {

// A log-spaced sweep: points frequencies from from to to, both included.
struct Sweep {
    double fromHz, toHz;
    int points;
    circuit::Polarities polarities; // of the outputs in the sum

    // Point i's frequency, spaced in log f: finite for any two positive finite ends, however far
    // apart, and exactly the ends at the ends.
    double FrequencyOf(int i) const;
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
