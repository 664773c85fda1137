/*
 * Carries one section from its box to its labels. The box is parsed once, so the frequency
 * reported at the end is the very one the five values were computed from.
 */
#include "calc/RecalculateSection.h"

#include "calc/EvaluateSection.h"
#include "calc/ReadFrequency.h"

namespace crossover::calc {

void RecalculateSection(SectionKind kind, FormControls& form) {
    const CrossoverSection& section = SectionOf(kind);
    const double frequency = ReadFrequency(form.Text(section.frequencyBox));
    const SectionResult result = EvaluateSectionAt(kind, frequency, form.DecimalSeparator());
    for (std::size_t i = 0; i < RowsPerSection; ++i) {
        form.SetCaption(section.rows[i].valueLabel, result[i].text);
    }
    form.ShowFrequencyRead(section.frequencyBox, frequency);
}

} // namespace crossover::calc
