// kicad: the whole board as a KiCad netlist, to lay out from.

#include "base/WholeFile.h"
#include "board/KicadNetlist.h"
#include "design/BoardOptions.h"
#include "design/Command.h"
#include "design/UsageError.h"

#include <memory>

namespace crossover::design {
namespace {

// CLI11 writes the path into output by reference, so this object has to outlive parsing where it
// stands.
struct KicadOptions {
    explicit KicadOptions(CLI::App& command)
        : board(command) {
        command.add_option("-o,--output", output, "the netlist's file; - for standard output")
            ->required();
    }

    BoardOptions board;
    std::string output;
};

// The netlist is built whole in memory first, so a board that cannot be read or built throws
// before the output file is touched. Read is handed only the error stream, which keeps what it
// reports out of a netlist sent to standard output. A failed write is a RunError, since the
// options themselves were fine.
void Run(const KicadOptions& options, Console& console) {
    const Board board = options.board.Read(console.err);
    const std::string netlist = board::KicadNetlist(board.chosen.values, board.fit, board.packaging,
                                                    board.mounting, board.opAmpPart, board.stages);
    if (options.output == "-") {
        console.out << netlist;
    } else {
        if (const base::Checked<void> written = base::WriteWholeFile(options.output, netlist);
            !written) {
            throw RunError(written.error());
        }
    }
}

} // namespace

Command AddKicadCommand(CLI::App& program) {
    return AddCommandOf<KicadOptions>(
        program, "kicad",
        "write the fitted crossover's board as a KiCad netlist: parts with footprints, "
        "op-amp packages, decoupling, connectors and the rails",
        Run);
}

} // namespace crossover::design
