#pragma once

// What the ngspice and gnucap agreement tests share: the designs, the deck that the real
// virir-design writes for each, a reader of the tables that either simulator prints, and the
// comparison of every printed point with the engine.

#include "circuit/AcSweep.h"
#include "circuit/OpAmpModel.h"
#include "circuit/OutputResponse.h"
#include "circuit/OutputStages.h"
#include "circuit/PartValues.h"
#include "parts/SectionFit.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace crossover::test_support {

struct AgreementCase {
    const char* name;
    circuit::SectionFrequencies corners; // high, mid-high, mid-low, low
    circuit::OpAmpModel model;
    circuit::ValuePrecision precision = circuit::ValuePrecision::Displayed;
    std::optional<parts::FitOptions> standard = {}; // the series of the fitted parts, or the ideal
    circuit::AcSweep sweep = {20, 10, 1e5};
    std::optional<circuit::Output> reversed = {}; // an output the sum node reverses
    circuit::StageRequests stages = {};           // after the outputs, as the options give them
};

// Three designs, both op-amp models, displayed, exact and fitted values; a sweep whose end lies
// off the grid of its decades; a sum with the mid-range reversed; every kind of stage after the
// outputs, ideal and fitted.
extern const std::vector<AgreementCase> AgreementCases;
// The same with every kind of stage after the outputs.
extern const std::vector<AgreementCase> StageAgreementCases;

// A simulator run in batch mode on a deck, printing its tables on standard output.
struct Simulator {
    std::string_view name;
    std::string batchCommand;   // the program and its options, the deck's path to follow
    double degreesPerPhaseUnit; // what its vp() prints: radians or degrees
    std::vector<std::string_view> complaints; // text in its output that says the deck is at fault
};

// The columns that a simulator printed, each under its name in lower case, the frequency under
// "frequency"; the tables of one analysis that it split for width joined row by row.
using PrintedColumns = std::map<std::string, std::vector<double>>;

// Reads both forms: ngspice's tables, each headed "Index frequency ...", whose rows begin with
// their index; and gnucap's one table headed "#Freq ...", whose numbers may end in a scale letter
// (1.K, 3.162278K, 2.5Meg, 12.m).
PrintedColumns ReadPrintedTables(const std::string& printed);

// Writes the case's deck with virir-design, runs the simulator on it, and checks that it printed
// each output's and the sum's level and phase at every point of the sweep, that the engine lies
// within 0.01 dB and 0.1 degree of it at every one of them, to the deepest stop band, and that
// the simulator raised no complaint about the deck.
void ExpectAgreement(const Simulator& simulator, const AgreementCase& c);

} // namespace crossover::test_support
