/*
 * Turns the four corner frequencies into one value in ohms or farads for each netlist part, and
 * spells the name the part goes by. NominalValues first fills a table by section and row, from the
 * rules' quotients or from the displayed texts read back, and then lets each part take its entry
 * or its own fixed value. DesignatorOf follows the same source, so a part's name and value come
 * from the same row.
 */
#include "circuit/PartValues.h"

#include "base/ShortestText.h"
#include "calc/EvaluateSection.h"
#include "calc/SectionTable.h"

#include <charconv>

namespace crossover::circuit {
namespace {

// The section table holds capacitances in microfarads; the netlist works in farads.
double ToSi(calc::Unit unit, double value) {
    return unit == calc::Unit::Microfarad ? value * 1e-6 : value;
}

double ExactValue(const calc::ValueRule& rule, double frequency) {
    // A rule that is not fixed falls with the corner: an amount of 1000 at 500 Hz gives 2, still
    // in the row's own unit.
    return rule.form == calc::ValueRule::Form::Fixed ? rule.amount : rule.amount / frequency;
}

double ReadRenderedText(const std::string& text) {
    double value = 0.0;
    // The window's texts may start with the point ("..0015915" is never written, ".0015915" is).
    const std::string withZero = text.starts_with('.') ? "0" + text : text;
    // from_chars ignores the locale, and leaves value at 0.0 when the text does not begin with a
    // number.
    std::from_chars(withZero.data(), withZero.data() + withZero.size(), value);
    return value;
}

} // namespace

PartValues NominalValues(const SectionFrequencies& frequencies, ValuePrecision precision) {
    std::array<std::array<double, calc::RowsPerSection>, 4> rowValues{};
    for (std::size_t s = 0; s < rowValues.size(); ++s) {
        const auto kind = static_cast<calc::SectionKind>(s);
        const calc::CrossoverSection& section = calc::SectionOf(kind);
        const double frequency = frequencies[s];
        calc::SectionResult displayed{};
        if (precision == ValuePrecision::Displayed) {
            displayed = calc::EvaluateSection(kind, base::ShortestText(frequency));
        }
        for (std::size_t r = 0; r < calc::RowsPerSection; ++r) {
            const calc::ComponentRow& row = section.rows[r];
            const double value = precision == ValuePrecision::Exact
                                     ? ExactValue(row.rule, frequency)
                                     : ReadRenderedText(displayed[r].text);
            rowValues[s][r] = ToSi(row.unit, value);
        }
    }
    PartValues values{};
    for (PartIndex i = 0; i < PartCount; ++i) {
        const ValueSource& source = Netlist[i].source;
        values[i] = source.form == ValueSource::Form::Fixed
                        ? source.fixedValue
                        : rowValues[static_cast<std::size_t>(source.section)][source.row];
    }
    return values;
}

std::string DesignatorOf(PartIndex part) {
    const NetlistPart& p = Netlist[part];
    if (p.source.form == ValueSource::Form::Fixed) {
        return std::string(p.ownDesignator);
    }
    std::string name(calc::SectionOf(p.source.section).rows[p.source.row].designator);
    if (p.copy != 0) {
        // Copies count from 1, so copy 1 takes CopyLetters[0]; copy 0 keeps the row's bare
        // designator.
        name += CopyLetters[p.copy - 1];
    }
    return name;
}

} // namespace crossover::circuit
