/*
 * Checks the engine's level and phase at each swept frequency against a real circuit simulator.
 * ExpectAgreement turns one case into a virir-design command line, runs the simulator on the deck
 * that it writes, and reads the printed tables into columns by name. The same case also goes to
 * the library in process, and the two results are compared point by point. Each setting therefore
 * travels twice, as words on the command line and as values handed to the library, and both must
 * describe one circuit. A setting added to the cases has to reach both.
 */
#include "tests/design/SimulatorAgreement.h"

#include "circuit/CrossoverAnalysis.h"
#include "circuit/DesignFigures.h"
#include "circuit/OutputPaths.h"
#include "circuit/SpiceDeck.h"
#include "circuit/StagedAnalysis.h"
#include "parts/StageFit.h"
#include "tests/support/ScratchFolder.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <limits>
#include <numbers>
#include <sstream>

namespace crossover::test_support {

using circuit::OpAmpModel;
using circuit::Output;
using circuit::ValuePrecision;

// The cases fill their members by position, so one that sets a late member must write the earlier
// ones too, with {} for no fitted series. Where a series is given the precision has no effect,
// since ExpectAgreement passes --values only without one.
const std::vector<AgreementCase> AgreementCases = {
    {"Wide80To5kSinglePole", {5000, 80, 500, 5000}, OpAmpModel::SinglePole},
    {"Wide80To5kIdeal", {5000, 80, 500, 5000}, OpAmpModel::Ideal},
    {"Ordinary300And3kSinglePole", {3000, 300, 3000, 300}, OpAmpModel::SinglePole},
    {"Ordinary300And3kIdeal", {3000, 300, 3000, 300}, OpAmpModel::Ideal},
    {"Ordinary300And3kExactSinglePole",
     {3000, 300, 3000, 300},
     OpAmpModel::SinglePole,
     ValuePrecision::Exact},
    {"Extremes20And20kSinglePole", {20000, 20, 20000, 20}, OpAmpModel::SinglePole},
    {"Extremes20And20kIdeal", {20000, 20, 20000, 20}, OpAmpModel::Ideal},
    {"Extremes20And20kExactIdeal",
     {20000, 20, 20000, 20},
     OpAmpModel::Ideal,
     ValuePrecision::Exact},
    {"StandardE12E96SinglePole",
     {3000, 300, 3000, 300},
     OpAmpModel::SinglePole,
     ValuePrecision::Displayed,
     parts::FitOptions{parts::Series::E12, parts::Series::E96}},
    {"StandardE6E24Ideal",
     {3000, 300, 3000, 300},
     OpAmpModel::Ideal,
     ValuePrecision::Displayed,
     parts::FitOptions{parts::Series::E6, parts::Series::E24}},
    {"StandardE6E24SinglePole",
     {5000, 80, 500, 5000},
     OpAmpModel::SinglePole,
     ValuePrecision::Displayed,
     parts::FitOptions{parts::Series::E6, parts::Series::E24}},
    // 7 a decade from 33.3 Hz reach 20 kHz only at 33.3 * 10^(20 / 7) = 23965.5 Hz, a point that
    // no short decimal writes: the deck must still give both simulators the same points.
    {"SweepEndingOffItsDecades",
     {3100, 350, 3100, 350},
     OpAmpModel::SinglePole,
     ValuePrecision::Displayed,
     {},
     {7, 33.3, 20e3}},
    {"MidReversedInTheSum",
     {3100, 350, 3100, 350},
     OpAmpModel::SinglePole,
     ValuePrecision::Displayed,
     {},
     {20, 10, 1e5},
     Output::Mid},
};

namespace {

// Every kind of stage and of stage circuit: a shelf up and down, a notch that cuts and one that
// boosts, an all-pass of several sections, gains above and below unity, inverted or not, and a
// follower.
circuit::StageRequests EveryKindOfStage() {
    using circuit::StageKind;
    circuit::StageRequests stages;
    // The index is the Output's own value, as StageArguments casts it. The figures after the kind
    // are frequency, gain, q, delay and inversion, so this notch becomes --notch NAME=8000:3:2.
    stages.ways[0] = {{StageKind::Notch, 8000, 3, 2},
                      {StageKind::Allpass, 0, 0, 0, 40e-6},
                      {StageKind::Gain, 0, -4.5}};
    stages.ways[1] = {{StageKind::Notch, 1800, -8, 2.5},
                      {StageKind::Shelf, 2000, 4},
                      {StageKind::Gain, 0, 2, 0, 0, true}};
    stages.ways[2] = {{StageKind::Shelf, 115, -6}, {StageKind::Gain, 0, 0}};
    return stages;
}

} // namespace

const std::vector<AgreementCase> StageAgreementCases = {
    {"EveryStageSinglePole",
     {3000, 300, 3000, 300},
     OpAmpModel::SinglePole,
     ValuePrecision::Displayed,
     {},
     {20, 10, 1e5},
     {},
     EveryKindOfStage()},
    {"EveryStageIdeal",
     {3000, 300, 3000, 300},
     OpAmpModel::Ideal,
     ValuePrecision::Exact,
     {},
     {20, 10, 1e5},
     {},
     EveryKindOfStage()},
    {"EveryStageStandardSinglePole",
     {5000, 80, 500, 5000},
     OpAmpModel::SinglePole,
     ValuePrecision::Displayed,
     parts::FitOptions{parts::Series::E12, parts::Series::E96},
     {20, 10, 1e5},
     Output::Low,
     EveryKindOfStage()},
};

namespace {

// Single quotes make a POSIX shell take spaces and $ in the path literally. The path itself must
// hold no single quote, which would end the quoting.
std::string Quoted(const std::filesystem::path& path) {
    return '\'' + path.string() + '\'';
}

std::string Lower(std::string text) {
    for (char& c : text) {
        // std::tolower is defined only for the values of unsigned char and EOF, so a negative char
        // has to be cast first.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// A file that can't be opened reads as empty text. ExpectAgreement then finds no columns and fails
// on their names.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A printed number: plain or exponent form, or gnucap's with a scale after it.
std::optional<double> ReadPrintedNumber(const std::string& token) {
    double value = 0;
    const char* end = token.data() + token.size();
    const auto [rest, fault] = std::from_chars(token.data(), end, value);
    if (fault != std::errc() || rest == token.data()) {
        return std::nullopt;
    }
    // Whatever follows the digits must be a scale as a whole, so a word that merely begins with a
    // number is refused.
    const std::string_view scale(rest, static_cast<std::size_t>(end - rest));
    // The empty entry lets a plain number through with factor 1. Case matters: 12.m gives 0.012,
    // while 2.5Meg gives 2.5e6.
    constexpr std::pair<std::string_view, double> scales[] = {
        {"", 1},     {"T", 1e12}, {"G", 1e9},  {"Meg", 1e6}, {"K", 1e3},
        {"m", 1e-3}, {"u", 1e-6}, {"n", 1e-9}, {"p", 1e-12}, {"f", 1e-15}};
    for (const auto& [letters, factor] : scales) {
        if (scale == letters) {
            return value * factor;
        }
    }
    return std::nullopt;
}

// The stage options that give the requests.
std::string StageArguments(const circuit::StageRequests& stages) {
    std::ostringstream words;
    // Seventeen significant digits carry a double through text unchanged, so the program works
    // from the same requests as the engine.
    words.precision(17);
    for (const Output way : circuit::Outputs) {
        const std::string name(circuit::NameOf(way));
        for (const circuit::StageRequest& r : stages.ways[static_cast<std::size_t>(way)]) {
            // A kind added to the enum needs a case here, or its stage would be in the engine's
            // circuit and absent from the deck.
            switch (r.kind) {
            case circuit::StageKind::Shelf:
                words << " --shelf " << name << '=' << r.frequencyHz << ':' << r.gainDb;
                break;
            case circuit::StageKind::Notch:
                words << " --notch " << name << '=' << r.frequencyHz << ':' << r.gainDb << ':'
                      << r.q;
                break;
            case circuit::StageKind::Allpass:
                words << " --allpass " << name << '=' << r.delaySeconds << 's';
                break;
            case circuit::StageKind::Gain:
                words << " --gain " << name << '=' << r.gainDb;
                if (r.inverted) {
                    words << " --invert " << name;
                }
                break;
            }
        }
    }
    return words.str();
}

// The node sum and the quantity vdb give vdb(sum). Lower case matches the headers as
// ReadPrintedTables stores them.
std::string PrintedName(std::string_view node, std::string_view quantity) {
    return Lower(std::string(quantity) + '(' + std::string(node) + ')');
}

} // namespace

PrintedColumns ReadPrintedTables(const std::string& printed) {
    PrintedColumns columns;
    std::vector<std::string> header;
    bool indexed = false;
    std::size_t row = 0;
    std::istringstream lines(printed);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        const std::vector<std::string> tokens{std::istream_iterator<std::string>(fields),
                                              std::istream_iterator<std::string>()};
        if (tokens.empty()) {
            continue;
        }
        // A header starts a table and may come again later in the text. It decides how the rows
        // below it are placed: by their own index, or by counting from zero.
        if (tokens.front() == "Index" || tokens.front() == "#Freq") {
            indexed = tokens.front() == "Index";
            header.clear();
            for (const std::string& token : tokens) {
                // Both simulators' frequency columns end up under one name, so the caller needs no
                // case for either.
                header.push_back(token == "#Freq" ? "frequency" : Lower(token));
            }
            row = 0;
            continue;
        }
        // Text before the first header, and lines with another number of words than the header,
        // can't be rows.
        if (header.empty() || tokens.size() != header.size()) {
            continue;
        }
        std::vector<double> values;
        for (const std::string& token : tokens) {
            const std::optional<double> value = ReadPrintedNumber(token);
            // Stopping early leaves fewer values than headings, which the check below takes as the
            // sign of a line that is no row.
            if (!value) {
                break;
            }
            values.push_back(*value);
        }
        if (values.size() != header.size()) {
            continue; // a rule or a title, not a row
        }
        // The printed index places the row, so tables split for width line up: index 57 lands at
        // position 57 in each column, whichever table it came from.
        const std::size_t at = indexed ? static_cast<std::size_t>(values.front()) : row++;
        for (std::size_t i = indexed ? 1 : 0; i < header.size(); ++i) {
            std::vector<double>& column = columns[header[i]];
            if (column.size() <= at) {
                // A gap in the indices stays NaN rather than zero, which could pass for a real
                // level.
                column.resize(at + 1, std::numeric_limits<double>::quiet_NaN());
            }
            column[at] = values[i];
        }
    }
    return columns;
}

void ExpectAgreement(const Simulator& simulator, const AgreementCase& c) {
    ScratchFolder folder;
    const auto deck = folder.Path() / "crossover.cir";
    std::ostringstream design;
    design.precision(17);
    design << Quoted(VIRIR_DESIGN_PROGRAM) << " spice --high " << c.corners[0] << " --mid-high "
           << c.corners[1] << " --mid-low " << c.corners[2] << " --low " << c.corners[3]
           << " --opamp " << NameOf(c.model) << " --from " << c.sweep.fromHz << " --to "
           << c.sweep.toHz << " --points-per-decade " << c.sweep.pointsPerDecade << " -o "
           << Quoted(deck);
    // The fitted series replace --values. The engine follows the same split below, with FitStages
    // and FitCrossover given the same options.
    if (c.standard) {
        design << " --standard --caps " << parts::NameOf(c.standard->capacitors) << " --resistors "
               << parts::NameOf(c.standard->resistors);
    } else {
        design << " --values " << (c.precision == ValuePrecision::Exact ? "exact" : "displayed");
    }
    if (c.reversed) {
        design << " --reverse " << NameOf(*c.reversed);
    }
    design << StageArguments(c.stages);
    // Without requests this stays empty, and its outputs still give the node names and the
    // engine's last argument below.
    circuit::StageNetlist stages;
    if (!c.stages.Empty()) {
        // Each step can refuse the requests. The assertion comes before the result is used, since
        // an expected value in error can't be dereferenced.
        const auto arranged = circuit::ArrangeStages(c.stages);
        ASSERT_TRUE(arranged) << arranged.error();
        const auto built = circuit::BuildStages(*arranged, c.corners);
        ASSERT_TRUE(built) << built.error();
        stages = c.standard ? parts::FitStages(*built, *c.standard).stages : *built;
    }
    ASSERT_EQ(std::system(design.str().c_str()), 0) << design.str();
    const auto out = folder.Path() / "out.txt";
    const auto err = folder.Path() / "err.txt";
    // Tables and messages go to separate files, so a warning can't land in the middle of a row.
    // Both are searched for complaints.
    const std::string run =
        simulator.batchCommand + ' ' + Quoted(deck) + " > " + Quoted(out) + " 2> " + Quoted(err);
    ASSERT_EQ(std::system(run.c_str()), 0) << run;
    const std::string printed = ReadFile(out);
    const std::string said = Lower(printed + ReadFile(err));
    // The text searched is in lower case, so the complaints must be written in lower case to be
    // found.
    for (const std::string_view complaint : simulator.complaints) {
        EXPECT_EQ(said.find(complaint), std::string::npos) << simulator.name << ": " << complaint;
    }

    // The same quantities, under the same names, from every simulator.
    std::vector<std::pair<std::string, std::optional<Output>>> nodes; // no output: the sum
    for (const Output output : circuit::Outputs) {
        nodes.emplace_back(stages.NameOfNode(stages.outputs[static_cast<std::size_t>(output)]),
                           output);
    }
    nodes.emplace_back(std::string(circuit::SpiceSumNode), std::nullopt);
    const PrintedColumns columns = ReadPrintedTables(printed);
    std::vector<std::string> expected{"frequency"};
    for (const auto& node : nodes) {
        expected.push_back(PrintedName(node.first, "vdb"));
        expected.push_back(PrintedName(node.first, "vp"));
    }
    std::vector<std::string> names;
    for (const auto& column : columns) {
        names.push_back(column.first);
    }
    // A std::map hands out its names in sorted order, so the expected ones are sorted to compare
    // as lists. An extra column fails as a missing one does.
    std::sort(expected.begin(), expected.end());
    // Fatal, because the lookups with at() below would throw on a missing column.
    ASSERT_EQ(names, expected) << simulator.name;

    // The points of the sweep, as response --sweep lays them out.
    const std::vector<double> frequencies = circuit::SweepFrequencies(c.sweep);
    const std::vector<double>& printedHz = columns.at("frequency");
    // Fatal too, because the loops below index both lists with one counter.
    ASSERT_EQ(printedHz.size(), frequencies.size()) << simulator.name;
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        // The tolerance is relative, one part in a million: 0.02 Hz at 20 kHz.
        EXPECT_NEAR(printedHz[i], frequencies[i], 1e-6 * frequencies[i]) << simulator.name;
    }

    circuit::PartValues values = circuit::NominalValues(c.corners, c.precision);
    if (c.standard) {
        const auto fit = parts::FitCrossover(c.corners, *c.standard);
        ASSERT_TRUE(fit) << fit.error();
        values = fit->values;
    }
    const circuit::Polarities polarities =
        c.reversed ? circuit::Polarities::Reversing(*c.reversed) : circuit::Polarities::AsWired();
    // The nodal analysis of every part, the stages' too.
    const circuit::StagedAnalysis engine(values, c.model, stages);
    double worstDb = 0, worstDegrees = 0;
    for (std::size_t i = 0; i < printedHz.size(); ++i) {
        // The engine is evaluated at the frequency as printed, so rounding in the print doesn't
        // show up as an error of level or phase.
        const circuit::OutputResponse response = engine.At(printedHz[i]);
        for (const auto& [node, output] : nodes) {
            const circuit::Complex ours =
                output ? response[*output] : circuit::SumOf(response, polarities);
            const double db = columns.at(PrintedName(node, "vdb"))[i];
            // A simulator that prints radians needs a factor of 180 / pi here, one that prints
            // degrees a factor of 1.
            const double degrees =
                columns.at(PrintedName(node, "vp"))[i] * simulator.degreesPerPhaseUnit;
            worstDb = std::max(worstDb, std::abs(db - circuit::LevelDb(ours)));
            // Phases that differ by whole turns are equal. 179.95 against -179.98 differs by
            // 359.93, which remainder brings to -0.07, within the limit.
            worstDegrees = std::max(
                worstDegrees,
                std::abs(std::remainder(degrees - std::arg(ours) * 180 / std::numbers::pi, 360)));
        }
    }
    EXPECT_LT(worstDb, 0.01) << simulator.name;
    EXPECT_LT(worstDegrees, 0.1) << simulator.name;
    // The worst figures are recorded even when the limits above fail, because EXPECT doesn't leave
    // the function.
    testing::Test::RecordProperty("worst_db", std::to_string(worstDb));
    testing::Test::RecordProperty("worst_degrees", std::to_string(worstDegrees));
}

} // namespace crossover::test_support
