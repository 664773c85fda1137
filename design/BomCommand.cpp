// bom: the bill of materials of the fitted crossover, grouped by kind and value, with the
// op-amp packages, their decoupling and the connectors.

#include "board/BillOfMaterials.h"
#include "design/BoardOptions.h"
#include "design/Command.h"
#include "design/CommandResults.h"
#include "design/OutputFormat.h"
#include "design/TextTable.h"

#include <memory>
#include <nlohmann/json.hpp>

namespace crossover::design {
namespace {

// Spaces keep a group's designators in one cell without adding commas to the CSV; no words give an
// empty string.
std::string Joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) {
        text += (text.empty() ? "" : " ") + word;
    }
    return text;
}

// Both members add their options to the same command when constructed, so the object has to exist
// before the command line is parsed.
struct BomOptions {
    explicit BomOptions(CLI::App& command)
        : board(command)
        , format(command) {}

    BoardOptions board;
    OutputFormatOption format;
};

// The fit in the board is passed on with the values it produced, so that the bill names the right
// series and tolerances.
void Run(const BomOptions& options, Console& console) {
    const Board board = options.board.Read(console.err);
    const ChosenValues& chosen = board.chosen;
    const auto bill = board::BillOf(chosen.values, board.fit, board.packaging, board.mounting,
                                    board.opAmpPart, board.stages);
    switch (options.format.Format()) {
    // Table and CSV share one writer and differ only in the flag passed to it.
    case OutputFormat::Table:
    case OutputFormat::Csv:
        WriteBom(bill, chosen.note, options.format.Format() == OutputFormat::Csv, console.out);
        break;
    case OutputFormat::Json:
        console.out << BomJson(bill, chosen.note).dump(2) << '\n';
        break;
    }
}

} // namespace

// Builds the header and each row in the same order of columns, with the note at the end so that it
// can be dropped for CSV in one place each.
void WriteBom(const std::vector<board::BomLine>& bill, const std::string& valuesNote, bool csv,
              std::ostream& out) {
    const std::vector<std::string> columns{"quantity",    "kind",   "value",
                                           "designators", "series", "tolerance",
                                           "dielectric",  "rating", "package"};
    std::vector<std::string> header = columns;
    // The test must match the one on the rows below, or header and rows would differ in length.
    if (!csv) {
        header.push_back("note");
    }
    TextTable table(header);
    std::size_t total = 0;
    for (const board::BomLine& line : bill) {
        std::vector<std::string> row{std::to_string(line.quantity),
                                     line.kind,
                                     line.value,
                                     Joined(line.designators),
                                     line.series,
                                     line.tolerance,
                                     line.dielectric,
                                     line.rating,
                                     line.package};
        if (!csv) {
            row.push_back(line.note);
        }
        table.AddRow(row);
        // Sums quantities, not lines: a line of four resistors and one of two capacitors make 6
        // parts. An op-amp package counts as one.
        total += line.quantity;
    }
    if (csv) {
        table.WriteCsv(out);
    } else {
        table.WriteAligned(out);
        // The total and the origin of the values are prose, so they follow the aligned table and
        // stay out of the CSV.
        out << '\n' << total << " parts; " << valuesNote << '\n';
    }
}

// Unlike the table, it keeps quantity as a number and designators as an array, so a reader need
// not split text, and it includes the note on every line.
nlohmann::json BomJson(const std::vector<board::BomLine>& bill, const std::string& valuesNote) {
    nlohmann::json lines = nlohmann::json::array();
    for (const board::BomLine& line : bill) {
        lines.push_back({{"quantity", line.quantity},
                         {"kind", line.kind},
                         {"value", line.value},
                         {"designators", line.designators},
                         {"series", line.series},
                         {"tolerance", line.tolerance},
                         {"dielectric", line.dielectric},
                         {"rating", line.rating},
                         {"package", line.package},
                         {"note", line.note}});
    }
    // The note on the values stands beside the lines because it applies to the whole bill.
    return {{"lines", lines}, {"values", valuesNote}};
}

// Ties the options and Run to the name bom; nothing is fitted here, since the work starts when Run
// calls Read.
Command AddBomCommand(CLI::App& program) {
    return AddCommandOf<BomOptions>(
        program, "bom",
        "the bill of materials of the fitted crossover: its parts grouped by kind and "
        "value, the op-amp packages with their decoupling, and the connectors",
        Run);
}

} // namespace crossover::design
