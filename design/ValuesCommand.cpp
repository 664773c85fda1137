// values: the component values of the sections given, exactly as the calculator's window shows
// them: the same section table, the same evaluation and the same texts.

#include "base/ShortestText.h"
#include "calc/EvaluateSection.h"
#include "calc/SectionTable.h"
#include "circuit/PartUnit.h"
#include "design/Command.h"
#include "design/DesignOptions.h"
#include "design/OutputFormat.h"
#include "design/TextTable.h"
#include "design/UsageError.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace crossover::design {
namespace {

struct ValuesOptions {
    explicit ValuesOptions(CLI::App& command)
        : sections(command, SectionFrequencyOptions::Need::Any)
        , format(command) {}

    SectionFrequencyOptions sections;
    OutputFormatOption format;
};

// The units as every output of the program spells them.
constexpr std::string_view UnitName(calc::Unit unit) {
    return unit == calc::Unit::Microfarad ? "uF" : circuit::OhmUnit;
}

// The number that the window's text shows, for programs; null where the text shows none.
nlohmann::json NumberShown(const std::string& text) {
    double number = 0;
    const char* end = text.data() + text.size();
    const auto [stop, fault] = std::from_chars(text.data(), end, number);
    if (text.empty() || fault != std::errc() || stop != end) {
        return nullptr;
    }
    return number;
}

// One section's frequency as its box shows it, and its five values as the window shows them.
struct SectionValues {
    calc::SectionKind kind;
    double frequencyHz;
    std::string boxText;
    calc::SectionResult result;
};

TextTable TableOf(const std::vector<SectionValues>& sections) {
    TextTable table({"section", "frequency_hz", "part", "unit", "value"});
    for (const SectionValues& section : sections) {
        for (std::size_t r = 0; r < calc::RowsPerSection; ++r) {
            const calc::ComponentRow& row = calc::SectionOf(section.kind).rows[r];
            table.AddRow({std::string(SectionName(section.kind)), section.boxText,
                          std::string(row.designator), std::string(UnitName(row.unit)),
                          section.result[r].text});
        }
    }
    return table;
}

void WriteJson(const std::vector<SectionValues>& sections, std::ostream& out) {
    nlohmann::json list = nlohmann::json::array();
    for (const SectionValues& section : sections) {
        nlohmann::json parts = nlohmann::json::array();
        for (std::size_t r = 0; r < calc::RowsPerSection; ++r) {
            const calc::ComponentRow& row = calc::SectionOf(section.kind).rows[r];
            parts.push_back({{"part", row.designator},
                             {"unit", UnitName(row.unit)},
                             {"value", NumberShown(section.result[r].text)},
                             {"text", section.result[r].text}});
        }
        list.push_back({{"section", SectionName(section.kind)},
                        {"frequency_hz", section.frequencyHz},
                        {"parts", parts}});
    }
    out << nlohmann::json{{"sections", list}}.dump(2) << '\n';
}

void Run(const ValuesOptions& options, Console& console) {
    const auto frequencies = options.sections.Read();
    std::vector<SectionValues> sections;
    for (std::size_t s = 0; s < frequencies.size(); ++s) {
        if (!frequencies[s]) {
            continue;
        }
        const auto kind = static_cast<calc::SectionKind>(s);
        // A box text that the window's reader turns back into the same double.
        std::string boxText = base::ShortestText(*frequencies[s]);
        calc::SectionResult result = calc::EvaluateSection(kind, boxText, ".");
        sections.push_back({kind, *frequencies[s], std::move(boxText), std::move(result)});
    }
    if (sections.empty()) {
        throw UsageError("give at least one of --high, --mid-high, --mid-low, --low");
    }
    switch (options.format.Format()) {
    case OutputFormat::Table:
        TableOf(sections).WriteAligned(console.out);
        break;
    case OutputFormat::Csv:
        TableOf(sections).WriteCsv(console.out);
        break;
    case OutputFormat::Json:
        WriteJson(sections, console.out);
        break;
    }
}

} // namespace

Command AddValuesCommand(CLI::App& program) {
    return AddCommandOf<ValuesOptions>(
        program, "values", "the five values of each section given, as the calculator shows them",
        Run);
}

} // namespace crossover::design
