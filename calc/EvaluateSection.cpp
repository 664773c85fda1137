#include "calc/EvaluateSection.h"

#include "calc/FormatWithPattern.h"
#include "calc/ReadFrequency.h"

#include <limits>

namespace crossover::calc {
namespace {

// 2^128 - 2^103: the midpoint between the largest float and 2^128. A double at or above it
// rounds to infinity when narrowed, so the row has no single-precision value.
constexpr double SingleOverflowThreshold = 0x1.ffffffp127;

float ComputeValue(const ValueRule& rule, double frequency) {
    if (!(frequency > 0)) {
        return 0.0F;
    }
    if (rule.form == ValueRule::Form::Fixed) {
        return static_cast<float>(rule.amount);
    }
    const double quotient = rule.amount / frequency;
    if (quotient >= SingleOverflowThreshold) {
        return std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(quotient);
}

} // namespace

SectionResult EvaluateSection(SectionKind kind, std::string_view boxText,
                              std::string_view decimalSeparator) {
    return EvaluateSectionAt(kind, ReadFrequency(boxText), decimalSeparator);
}

SectionResult EvaluateSectionAt(SectionKind kind, double frequency,
                                std::string_view decimalSeparator) {
    const CrossoverSection& section = SectionOf(kind);
    SectionResult result;
    for (std::size_t i = 0; i < RowsPerSection; ++i) {
        const ComponentRow& row = section.rows[i];
        const float value = ComputeValue(row.rule, frequency);
        result[i] = {value, FormatWithPattern(value, row.pattern, decimalSeparator)};
    }
    return result;
}

} // namespace crossover::calc
