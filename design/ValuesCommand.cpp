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

void Run(const ValuesOptions& options, Console& console) {
    const auto frequencies = options.sections.Read();
    TextTable table({"section", "frequency_hz", "part", "unit", "value"});
    nlohmann::json sections = nlohmann::json::array();
    bool any = false;
    for (std::size_t s = 0; s < frequencies.size(); ++s) {
        if (!frequencies[s]) {
            continue;
        }
        any = true;
        const auto kind = static_cast<calc::SectionKind>(s);
        // A box text that the window's reader turns back into the same double.
        const std::string boxText = base::ShortestText(*frequencies[s]);
        const calc::SectionResult result = calc::EvaluateSection(kind, boxText, ".");
        nlohmann::json parts = nlohmann::json::array();
        for (std::size_t r = 0; r < calc::RowsPerSection; ++r) {
            const calc::ComponentRow& row = calc::SectionOf(kind).rows[r];
            table.AddRow({std::string(SectionName(kind)), boxText, std::string(row.designator),
                          std::string(UnitName(row.unit)), result[r].text});
            parts.push_back({{"part", row.designator},
                             {"unit", UnitName(row.unit)},
                             {"value", NumberShown(result[r].text)},
                             {"text", result[r].text}});
        }
        sections.push_back(
            {{"section", SectionName(kind)}, {"frequency_hz", *frequencies[s]}, {"parts", parts}});
    }
    if (!any) {
        throw UsageError("give at least one of --high, --mid-high, --mid-low, --low");
    }
    switch (options.format.Format()) {
    case OutputFormat::Table:
        table.WriteAligned(console.out);
        break;
    case OutputFormat::Csv:
        table.WriteCsv(console.out);
        break;
    case OutputFormat::Json:
        console.out << nlohmann::json{{"sections", sections}}.dump(2) << '\n';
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
