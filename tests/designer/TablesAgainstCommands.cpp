/*
 * Writes an example design file and compares tables of cells with a command's output for the same
 * design, either a JSON parts listing or printed text. Both comparisons stop at the first
 * difference and return it as a message, or nothing on agreement, so that a test can show the
 * reason. Parts are looked up by designator and compared as text. Figure tables are split into
 * words, and each row has to claim a printed line of its own, with numbers compared as rounded
 * intervals.
 */
#include "tests/designer/TablesAgainstCommands.h"

#include "base/WholeFile.h"
#include "designfile/DesignFile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace crossover::test_support {
namespace {

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

} // namespace

// The adjustment runs after the defaults and the drivers are set, so it can override either. A
// file that cannot be written throws, as there is no path worth returning.
std::filesystem::path WriteExampleDesign(const std::filesystem::path& folder,
                                         const std::string& name, bool withDrivers,
                                         const std::function<void(designfile::Design&)>& adjust) {
    designfile::Design design;
    design.corners = {"3k", "300", "3k", "300"};
    design.capacitors = "E12";
    design.resistors = "E96";
    if (withDrivers) {
        // The fields go by position: the tweeter has level -2 and the midrange is reversed. The
        // bare file names are relative, so the driver files belong beside the design file.
        design.ways[0] = {"tweeter.frd", "", "", "", "-2", false, {}};
        design.ways[1] = {"midrange.frd", "", "", "", "", true, {}};
        design.ways[2] = {"woofer.frd", "", "", "", "", false, {}};
        design.band = "100-10k";
    }
    if (adjust) {
        adjust(design);
    }
    const std::filesystem::path path = folder / name;
    if (const auto written = base::WriteWholeFile(path.string(), designfile::DesignText(design));
        !written) {
        throw std::runtime_error(written.error());
    }
    return path;
}

std::optional<std::string> PartsDisagreement(const TableCells& rows, const nlohmann::json& parts) {
    std::size_t listed = 0;
    // Finds a part's row by its designator, so the order of the rows does not matter, and counts
    // the part for the comparison of totals at the end.
    const auto check = [&](const std::string& section,
                           const nlohmann::json& part) -> std::optional<std::string> {
        ++listed;
        const std::string designator = part["designator"];
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& cells) {
            return cells.size() > 1 && cells[1] == designator;
        });
        if (row == rows.end()) {
            return "no row for " + designator + " among " + std::to_string(rows.size());
        }
        // The search only ensures two cells, while the comparison below reads up to the fifth.
        if (row->size() < 5) {
            return designator + ": " + std::to_string(row->size()) + " cells";
        }
        const std::string value = part.contains("type") ? part["type"].get<std::string>()
                                                        : part["text"].get<std::string>();
        // Where the listing has no series text, the cell is paired with itself, so whatever the
        // table shows there passes.
        const std::vector<std::pair<std::string, std::string>> expected{
            {(*row)[0], section},
            {(*row)[2], part["kind"].get<std::string>()},
            {(*row)[3], value},
            {(*row)[4], part.contains("series") && part["series"].is_string()
                            ? part["series"].get<std::string>()
                            : (*row)[4]},
        };
        for (const auto& [shown, listedAs] : expected) {
            if (shown != listedAs) {
                return designator + ": the table shows " + Quoted(shown) + ", parts lists " +
                       Quoted(listedAs);
            }
        }
        return std::nullopt;
    };
    for (const auto& section : parts["sections"]) {
        for (const auto& part : section["parts"]) {
            if (auto difference = check(section["section"], part)) {
                return difference;
            }
        }
    }
    // Fixed parts stand outside the sections in the JSON; the table is expected to show them under
    // "input".
    for (const auto& part : parts["fixed_parts"]) {
        if (auto difference = check("input", part)) {
            return difference;
        }
    }
    // The lookups go from parts to rows and cannot notice a surplus row; the totals do, as with 11
    // rows for 10 parts.
    if (rows.size() != listed) {
        return std::to_string(rows.size()) + " rows for the " + std::to_string(listed) +
               " parts listed";
    }
    return std::nullopt;
}

namespace {

// Splitting at any run of whitespace makes column padding irrelevant; a blank line gives no words.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

// The number a word is in whole, and half a unit of its last digit: the interval any figure
// shown as that word lies in.
struct Rounded {
    double value;
    double half;
};

// The whole word must be a number: "3k" stops at the k and gives nothing. Exponents are refused
// because their characters would be counted as decimals. "-0.05" has two decimals and so a half of
// 0.005; "300" has none and a half of 0.5.
std::optional<Rounded> RoundedIn(const std::string& word) {
    char* end = nullptr;
    const double value = std::strtod(word.c_str(), &end);
    if (word.empty() || *end != '\0' || word.find_first_of("eE") != std::string::npos) {
        return std::nullopt;
    }
    const auto point = word.find('.');
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(word.size() - point - 1);
    return Rounded{value, 0.5 * std::pow(10.0, -decimals)};
}

// A shown word and the command's: both figures that agree at their digits (with the full figure
// where there is one), a range "LOW-HIGH" of such figures, or the same text.
bool WordsAgree(const std::string& shown, const std::optional<double>& full,
                const std::string& printed) {
    const auto a = RoundedIn(shown);
    const auto b = RoundedIn(printed);
    if (a && b) {
        // A relative margin for the rounding of the decimal texts themselves.
        const double slack = 1e-9 * std::max(1.0, std::fabs(b->value));
        // Shown "1.2" agrees with printed "1.24", as 0.04 is within 0.05 + 0.005; against "1.26"
        // the distance of 0.06 is too far.
        const bool overlap = std::fabs(a->value - b->value) <= a->half + b->half + slack;
        const bool fullRounds = !full || std::fabs(*full - b->value) <= b->half + slack;
        return overlap && fullRounds;
    }
    // The search starts at the second character so that a leading minus is not taken for the
    // range's dash: "-40-10" splits into "-40" and "10".
    const auto dash = shown.find('-', 1);
    const auto printedDash = printed.find('-', 1);
    if (!a && !b && dash != std::string::npos && printedDash != std::string::npos) {
        return WordsAgree(shown.substr(0, dash), std::nullopt, printed.substr(0, printedDash)) &&
               WordsAgree(shown.substr(dash + 1), std::nullopt, printed.substr(printedDash + 1));
    }
    return shown == printed;
}

} // namespace

// Each row takes the first free line that agrees. Lines that no row claims, such as headings, are
// not a difference.
std::optional<std::string> SheetDisagreement(const std::vector<ShownTable>& tables,
                                             const std::string& commandOutput) {
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(commandOutput);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(Words(line));
    }
    // A claimed line is not offered again, so two equal rows need two equal lines.
    std::vector<bool> taken(lines.size(), false);
    if (tables.empty()) {
        return std::string("no table shown");
    }
    for (std::size_t t = 0; t < tables.size(); ++t) {
        if (tables[t].empty()) {
            return "table " + std::to_string(t + 1) + " has no rows";
        }
        for (const auto& row : tables[t]) {
            std::vector<std::pair<std::string, std::optional<double>>> shown;
            std::string rowText;
            for (const ShownCell& cell : row) {
                const std::vector<std::string> words = Words(cell.text);
                std::optional<double> full;
                if (!cell.description.empty()) {
                    // Reads the number at the front of the description and stops at the unit.
                    full = std::strtod(cell.description.c_str(), nullptr);
                }
                for (const std::string& word : words) {
                    // The full figure belongs to the cell as a whole, so it is passed on only when
                    // the cell is a single word.
                    shown.emplace_back(word, words.size() == 1 ? full : std::nullopt);
                }
                rowText += (rowText.empty() ? "" : " | ") + cell.text;
            }
            bool found = false;
            for (std::size_t l = 0; l < lines.size() && !found; ++l) {
                // Equal word counts also keep the index into the line within range below.
                if (taken[l] || lines[l].size() != shown.size()) {
                    continue;
                }
                bool agree = true;
                for (std::size_t w = 0; w < shown.size() && agree; ++w) {
                    agree = WordsAgree(shown[w].first, shown[w].second, lines[l][w]);
                }
                if (agree) {
                    taken[l] = true;
                    found = true;
                }
            }
            if (!found) {
                return "no line of the command's table agrees with the row " + Quoted(rowText) +
                       " in:\n" + commandOutput;
            }
        }
    }
    return std::nullopt;
}

} // namespace crossover::test_support
