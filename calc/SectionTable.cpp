/*
 * Holds the crossover's four sections as one compile-time table and hands out read-only views of
 * it. A row pairs the labels of a part with the rule that yields its value and the pattern that
 * prints it, so the calculation itself needs no code per section. SectionOf uses the kind as an
 * array index, which is why the order of the table is checked while compiling.
 */
#include "calc/SectionTable.h"

#include <cstdint>

namespace crossover::calc {
namespace {

using enum Unit;

// The resistor coefficients of the high-pass stages are 32-bit integer products, the capacitor
// coefficients of the low-pass stages double products; both stand here as the products they are.
constexpr std::int32_t Times500(std::int32_t ohmHertz) {
    // The largest product here, 1035320 * 500 = 517660000, fits 32 bits; an argument above 4294967
    // would overflow and, inside the constexpr table, stop the build.
    return ohmHertz * 500;
}
// The literal's type picks the overload: 0.078154 comes here and gives about 39.077, so C7 at 1000
// Hz is about 0.039077.
constexpr double Times500(double microfaradHertz) {
    return microfaradHertz * 500;
}

// Only the '#' after the point affect the output, as the limit on fractional digits; the number
// before it cuts nothing off.
constexpr std::string_view CapacitorPattern = "###.########";
constexpr std::string_view ResistorPattern = "##########.###";

// Each section: its kind, frequency box and caption label, then its five rows in the order they
// are computed and written: designator, designator label, unit, rule, pattern, value label.
// clang-format off
constexpr std::array<CrossoverSection, 4> Sections{{
    {SectionKind::High, "Texte1", "Etiquette1", {{
        {"C",  "Etiquette2",  Microfarad, Fixed(0.0015915),              CapacitorPattern, "Etiquette5"},
        {"C1", "Etiquette3",  Microfarad, Fixed(0.000796),               CapacitorPattern, "Etiquette6"},
        {"R1", "Etiquette4",  Ohm,        PerHertz(Times500(1035320)),   ResistorPattern,  "Etiquette7"},
        {"R2", "Etiquette9",  Ohm,        PerHertz(Times500(81480)),     ResistorPattern,  "Etiquette11"},
        {"R3", "Etiquette10", Ohm,        PerHertz(Times500(94840)),     ResistorPattern,  "Etiquette12"},
    }}},
    {SectionKind::MidHigh, "Texte3", "Etiquette29", {{
        {"Cm", "Etiquette18", Microfarad, Fixed(0.0015915),              CapacitorPattern, "Etiquette36"},
        {"C5", "Etiquette19", Microfarad, Fixed(0.000796),               CapacitorPattern, "Etiquette37"},
        {"R5", "Etiquette20", Ohm,        PerHertz(Times500(1035320)),   ResistorPattern,  "Etiquette38"},
        {"R6", "Etiquette21", Ohm,        PerHertz(Times500(81480)),     ResistorPattern,  "Etiquette39"},
        {"R7", "Etiquette22", Ohm,        PerHertz(Times500(94840)),     ResistorPattern,  "Etiquette40"},
    }}},
    {SectionKind::MidLow, "Texte2", "Etiquette30", {{
        {"C7", "Etiquette15", Microfarad, PerHertz(Times500(0.078154)),  CapacitorPattern, "Etiquette32"},
        {"Rm", "Etiquette13", Ohm,        Fixed(std::int16_t{10000}),    "#########.##",   "Etiquette35"},
        {"C8", "Etiquette16", Microfarad, PerHertz(Times500(0.067128)),  CapacitorPattern, "Etiquette33"},
        {"C6", "Etiquette14", Microfarad, PerHertz(Times500(0.006147)),  CapacitorPattern, "Etiquette31"},
        {"R8", "Etiquette17", Ohm,        Fixed(std::int16_t{20000}),    "#########.##",   "Etiquette34"},
    }}},
    {SectionKind::Low, "Texte4", "Etiquette28", {{
        {"C3", "Etiquette24", Microfarad, PerHertz(Times500(0.078154)),  CapacitorPattern, "Etiquette42"},
        {"R",  "Etiquette27", Ohm,        Fixed(std::int16_t{10000}),    "#########.###",  "Etiquette45"},
        {"C4", "Etiquette25", Microfarad, PerHertz(Times500(0.067128)),  CapacitorPattern, "Etiquette43"},
        {"C2", "Etiquette23", Microfarad, PerHertz(Times500(0.006147)),  CapacitorPattern, "Etiquette41"},
        {"R4", "Etiquette26", Ohm,        Fixed(std::int16_t{20000}),    "########.###",   "Etiquette44"},
    }}},
}};
// clang-format on

constexpr bool InKindOrder() {
    for (std::size_t i = 0; i < Sections.size(); ++i) {
        // Moving a row or an enumerator alone makes a position differ from its kind and fails the
        // build.
        if (static_cast<std::size_t>(Sections[i].kind) != i) {
            return false;
        }
    }
    return true;
}
static_assert(InKindOrder(), "the section table is indexed by SectionKind");
// Pins the rounded double product: the literal 3.0735 is a different double, so it cannot replace
// the multiplication.
static_assert(Times500(0.006147) == 3.0734999999999997);

} // namespace

std::span<const CrossoverSection> SectionTable() {
    // The table has static storage, so the span stays valid after the return.
    return Sections;
}

const CrossoverSection& SectionOf(SectionKind kind) {
    const auto index = static_cast<std::size_t>(kind);
    // at() throws std::out_of_range for a value cast from outside the four kinds.
    return Sections.at(index);
}

} // namespace crossover::calc
