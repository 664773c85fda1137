#pragma once

#include "circuit/AcSweep.h"
#include "circuit/CrossoverTransfer.h"
#include "circuit/OutputResponse.h"
#include "design/OutputFormat.h"

#include <charconv>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <span>

namespace crossover::design {

// Appends the text of value in the given form, or NoFigure when it is not finite; a value that
// rounds to zero from below is written as zero, without its sign.
void AppendNumber(std::string& line, double value, std::chars_format format, int precision);

// A log-spaced sweep, laid out as the SPICE deck's, with the polarities of its sum.
struct Sweep {
    circuit::AcSweep grid;
    circuit::Polarities polarities; // of the outputs in the sum

    int Points() const { return circuit::StepCount(grid) + 1; }
    double FrequencyOf(int i) const { return circuit::FrequencyAt(grid, i); }
};

// What a sweep shows at one frequency: each output's response and the sum's.
struct SweepValues {
    circuit::OutputResponse outputs;
    circuit::Complex sum;
};

// Gives values[i] at frequencies[i]; called a batch of frequencies at a time, in order, so that
// the writers below never hold more than one batch.
using SweepEvaluator =
    std::function<void(std::span<const double> frequencies, std::span<SweepValues> values)>;

// The circuit's own outputs and their sum with the sweep's polarities. It refers to crossover,
// which must outlive it.
SweepEvaluator ElectricalSweep(const circuit::CrossoverRational& crossover,
                               const circuit::Polarities& polarities);

// The sweep's level and phase of each output and of the sum, written as they are computed, so
// that a sweep of any length takes the same memory. The writers that take a crossover sweep its
// electrical outputs (ElectricalSweep with the sweep's polarities); the others, what evaluate
// gives. A level or phase that cannot be computed is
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

void WriteSweepTable(const SweepEvaluator& evaluate, const Sweep& sweep, std::ostream& out);
void WriteSweepCsv(const SweepEvaluator& evaluate, const Sweep& sweep, std::ostream& out);
void WriteSweepJson(const SweepEvaluator& evaluate, const Sweep& sweep, std::ostream& out);

// One trace, an output or the sum when none is given, as the lines of an FRD file: frequency,
// level in dB and phase in degrees; a point whose level cannot be computed is left out. The
// points written.
std::size_t WriteSweepFrd(const SweepEvaluator& evaluate, const Sweep& sweep,
                          std::optional<circuit::Output> trace, std::ostream& out);

// The object head, indented by two spaces as nlohmann's dump(2) lays it out, with the sweep
// streamed as its last member "sweep": the points are never held all at once.
void WriteJsonWithSweep(const nlohmann::ordered_json& head, const SweepEvaluator& evaluate,
                        const Sweep& sweep, std::ostream& out);

// A response's figures and, on request, its sweep in the format asked for, as response writes
// the electrical and the acoustic one alike: the figures' table, then the sweep's; the sweep's
// csv in place of the figures'; the json with the sweep streamed as its last member.
struct ResponseForms {
    std::function<void(std::ostream&)> figuresTable;
    std::function<void(std::ostream&)> figuresCsv;
    std::function<nlohmann::ordered_json()> json;
};
void WriteResponse(OutputFormat format, const ResponseForms& forms, bool withSweep,
                   const SweepEvaluator& evaluate, const Sweep& sweep, std::ostream& out);

} // namespace crossover::design
