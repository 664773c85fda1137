/*
 * Calls only the writer that the format selects; if that one is empty, std::function throws
 * std::bad_function_call.
 */
#include "design/OutputForms.h"

namespace crossover::design {

void WriteAs(OutputFormat format, const OutputForms& forms, std::ostream& out) {
    switch (format) {
    case OutputFormat::Table:
        forms.table(out);
        return;
    case OutputFormat::Csv:
        forms.csv(out);
        return;
    case OutputFormat::Json:
        out << forms.json().dump(2) << '\n';
        return;
    }
}

} // namespace crossover::design
