// The parts list in JSON, for any four frequencies as typed and any two series: the program
// either lists the fit, every part once, each section's part a member of its series and, for
// capacitors from E6 or E12, each value exactly the fit's double, or refuses the command line
// with status 2 and one line. Which of the two is decided apart from the program: by the
// frequency reader on each text, and by the rule of what a circuit can be built of
// (circuit::CheckValues on the exact values). A design that is built but makes no sense may
// add warnings, one line each.
//
// The fit of fine capacitor series is the slowest thing a command does; fitting again here
// would double it, so the fit's own values are compared only where it is quick.
//
// Input: one byte choosing the two series, then the four frequency texts separated by commas.

#include "circuit/CircuitLimits.h"
#include "circuit/PartValues.h"
#include "design/CommandLineFrequency.h"
#include "design/RunDesign.h"
#include "parts/SectionFit.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace crossover;

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

std::vector<std::string> SplitAtCommas(const std::string& text) {
    std::vector<std::string> fields(1);
    for (const char c : text) {
        if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

const std::map<std::string, circuit::PartIndex>& PartsByDesignator() {
    static const auto parts = [] {
        std::map<std::string, circuit::PartIndex> byName;
        for (circuit::PartIndex i = 0; i < circuit::PartCount; ++i) {
            byName[circuit::DesignatorOf(i)] = i;
        }
        return byName;
    }();
    return parts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::vector<std::string> fields = SplitAtCommas(text);
    // An argument cannot hold a NUL byte; four texts make a command line.
    if (fields.size() != 4 || text.find('\0') != std::string::npos) {
        return 0;
    }
    const std::size_t seriesCount = parts::AllSeries.size();
    const parts::FitOptions series{parts::AllSeries[data[0] % seriesCount],
                                   parts::AllSeries[data[0] / seriesCount % seriesCount]};

    std::vector<std::string> words{"virir-design", "parts", "--format", "json"};
    words.push_back("--caps=" + std::string(parts::NameOf(series.capacitors)));
    words.push_back("--resistors=" + std::string(parts::NameOf(series.resistors)));
    const char* options[] = {"--high=", "--mid-high=", "--mid-low=", "--low="};
    circuit::SectionFrequencies frequencies{};
    bool valid = true;
    for (std::size_t s = 0; s < 4; ++s) {
        words.push_back(options[s] + fields[s]);
        const auto reading = design::ReadCommandLineFrequency(fields[s]);
        valid = valid && reading.ok();
        frequencies[s] = reading.ok() ? *reading : 0;
    }
    std::vector<const char*> argv;
    for (const std::string& word : words) {
        argv.push_back(word.c_str());
    }
    std::ostringstream out, err;
    const int status = design::RunDesign(static_cast<int>(argv.size()), argv.data(), {out, err});

    // Frequencies that read well may still give part values that no circuit has.
    const std::string complaint = err.str();
    if (!valid || !circuit::CheckValues(circuit::NominalValues(frequencies), frequencies)) {
        Require(status == 2 && out.str().empty());
        Require(complaint.starts_with("virir-design: ") && complaint.ends_with('\n') &&
                std::count(complaint.begin(), complaint.end(), '\n') == 1);
        return 0;
    }
    Require(status == 0);
    for (std::size_t line = 0; line < complaint.size();) {
        const std::size_t end = complaint.find('\n', line);
        Require(end != std::string::npos &&
                complaint.compare(line, 22, "virir-design: warning:") == 0);
        line = end + 1;
    }
    const bool quick = series.capacitors <= parts::Series::E12;
    const auto fit = quick ? parts::FitCrossover(frequencies, series)
                           : base::Checked<parts::CrossoverFit>::Failure("not fitted");
    Require(!quick || fit.ok());
    const auto json = nlohmann::json::parse(out.str()); // throws, and so aborts, on bad JSON
    std::set<std::string> listed;
    const auto check = [&](const nlohmann::json& part) {
        const std::string designator = part.at("designator");
        Require(listed.insert(designator).second);
        const auto index = PartsByDesignator().find(designator);
        Require(index != PartsByDesignator().end());
        const circuit::NetlistPart& netlistPart = circuit::Netlist[index->second];
        if (netlistPart.kind == circuit::PartKind::OpAmp) {
            return;
        }
        const double value = part.at("value").get<double>();
        if (netlistPart.source.form == circuit::ValueSource::Form::SectionRow) {
            Require(parts::IsMember(netlistPart.kind == circuit::PartKind::Capacitor
                                        ? series.capacitors
                                        : series.resistors,
                                    value));
        }
        // The shortest text of a double reads back as the same double.
        Require(!fit || value == fit->values[index->second]);
    };
    Require(json.at("sections").size() == 4);
    for (const auto& section : json.at("sections")) {
        for (const auto& part : section.at("parts")) {
            check(part);
        }
    }
    for (const auto& part : json.at("fixed_parts")) {
        check(part);
    }
    Require(listed.size() == circuit::PartCount);
    return 0;
}
