#include "calc/RecalculateSection.h"

#include "calc/EvaluateSection.h"

namespace crossover {

void RecalculateSection(SectionKind kind, FormControls& form) {
    const CrossoverSection& section = SectionOf(kind);
    const SectionResult result =
        EvaluateSection(kind, form.Text(section.frequencyBox), form.DecimalSeparator());
    for (std::size_t i = 0; i < RowsPerSection; ++i) {
        form.SetCaption(section.rows[i].valueLabel, result[i].text);
    }
}

} // namespace crossover
