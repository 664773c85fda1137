#pragma once

#include "calc/SectionTable.h"

#include <array>
#include <string>
#include <string_view>

namespace crossover::calc {

struct ComponentResult {
    float value;      // +infinity where the quotient has no single-precision value
    std::string text; // what the value label shows
};

using SectionResult = std::array<ComponentResult, RowsPerSection>;

// The five values of a section, in row order, for the text of its frequency box.
SectionResult EvaluateSection(SectionKind kind, std::string_view boxText,
                              std::string_view decimalSeparator = ".");

// The same for the frequency that the box's text reads as (ReadFrequency), for a caller that
// also shows what it read.
SectionResult EvaluateSectionAt(SectionKind kind, double frequency,
                                std::string_view decimalSeparator = ".");

} // namespace crossover::calc
