/*
 * Writes a design's warnings to a stream, one line each, or in strict mode throws before any is
 * written.
 */
#include "design/DesignWarnings.h"

#include "design/MessageText.h"
#include "design/RunDesign.h"
#include "design/UsageError.h"

namespace crossover::design {

void Warn(const std::vector<std::string>& warnings, std::ostream& err) {
    for (const std::string& warning : warnings) {
        err << ProgramName << ": warning: " << base::Printable(warning) << '\n';
    }
}

void Warn(const std::vector<std::string>& warnings, bool strict, std::ostream& err) {
    if (strict && !warnings.empty()) {
        // Counts those not quoted: three warnings quote the first and add " (and 2 more)"; one
        // adds nothing.
        const std::size_t more = warnings.size() - 1;
        throw UsageError(warnings.front() +
                         (more ? " (and " + std::to_string(more) + " more)" : "") +
                         "; --strict refuses it");
    }
    Warn(warnings, err);
}

} // namespace crossover::design
