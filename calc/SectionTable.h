#pragma once

#include "calc/SectionKind.h"

#include <array>
#include <span>
#include <string_view>

namespace crossover::calc {

enum class Unit { Microfarad, Ohm };

// How a component value is formed when the section's frequency f is positive: either a fixed
// value, or a coefficient divided by f. The coefficient is kept as the exact double that the
// arithmetic uses, so that the table can spell it as the product that produces it.
struct ValueRule {
    enum class Form { Fixed, PerHertz };
    Form form;
    double amount;
};

constexpr ValueRule Fixed(double value) {
    return {ValueRule::Form::Fixed, value};
}
constexpr ValueRule PerHertz(double coefficient) {
    return {ValueRule::Form::PerHertz, coefficient};
}

struct ComponentRow {
    std::string_view designator; // the part's name on the circuit diagram
    std::string_view designatorLabel;
    Unit unit;
    ValueRule rule;
    std::string_view pattern;
    std::string_view valueLabel;
};

inline constexpr std::size_t RowsPerSection = 5;

struct CrossoverSection {
    SectionKind kind;
    std::string_view frequencyBox;
    std::string_view captionLabel;
    std::array<ComponentRow, RowsPerSection> rows;
};

// All four sections, in the order of SectionKind.
std::span<const CrossoverSection> SectionTable();

// The section of a kind; the one guarded lookup into the table.
const CrossoverSection& SectionOf(SectionKind kind);

} // namespace crossover::calc
