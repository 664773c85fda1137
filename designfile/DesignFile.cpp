#include "designfile/DesignFile.h"

#include <charconv>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace crossover::designfile {
namespace {

using nlohmann::json;

constexpr std::string_view VersionKey = "virir_design";

// A quantity as text: a string as it stands, a number in its shortest form, so that a file
// written by hand with 3000 in place of "3000" reads the same.
std::string QuantityText(const json& value, const std::string& where) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_number()) {
        char buffer[32];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value.get<double>()).ptr;
        return std::string(buffer, end);
    }
    throw DesignFileError(where + " must be a number or a text");
}

std::string Optional(const json& object, std::string_view key, const std::string& where) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return {};
    }
    return QuantityText(*found, where + "." + std::string(key));
}

const json& ObjectAt(const json& parent, std::string_view key, const std::string& where) {
    static const json empty = json::object();
    const auto found = parent.find(key);
    if (found == parent.end()) {
        return empty;
    }
    if (!found->is_object()) {
        throw DesignFileError(where + " must be an object");
    }
    return *found;
}

void PutIfGiven(json& object, std::string_view key, const std::string& text) {
    if (!text.empty()) {
        object[std::string(key)] = text;
    }
}

} // namespace

Design ParseDesign(std::string_view text, const std::string& file) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& error) {
        // nlohmann's message names the line and column; only its last part is of use here.
        std::string what = error.what();
        if (const auto colon = what.find(": "); colon != std::string::npos) {
            what = what.substr(colon + 2);
        }
        throw DesignFileError(file + ": not a design file: " + what);
    }
    if (!root.is_object() || !root.contains(VersionKey)) {
        throw DesignFileError(file + ": not a design file: no \"" + std::string(VersionKey) +
                              "\" version");
    }
    if (!root[VersionKey].is_number_integer() || root[VersionKey].get<int>() < 1 ||
        root[VersionKey].get<int>() > FormatVersion) {
        throw DesignFileError(file + ": design file version " + root[VersionKey].dump() +
                              " is not one this program reads (1 to " +
                              std::to_string(FormatVersion) + ")");
    }
    try {
        Design design;
        const json& corners = ObjectAt(root, "corners", "corners");
        for (std::size_t s = 0; s < CornerKeys.size(); ++s) {
            design.corners[s] = Optional(corners, CornerKeys[s], "corners");
        }
        design.capacitors = Optional(root, "capacitors", "");
        design.resistors = Optional(root, "resistors", "");
        design.opAmp = Optional(root, "opamp", "");
        design.opAmpType = Optional(root, "opamp-type", "");
        design.band = Optional(root, "band", "");
        const json& ways = ObjectAt(root, "ways", "ways");
        for (const circuit::Output output : circuit::Outputs) {
            const std::string name(circuit::NameOf(output));
            const json& way = ObjectAt(ways, name, "ways." + name);
            WayDesign& w = design.ways[static_cast<std::size_t>(output)];
            const std::string where = "ways." + name;
            w.driver = Optional(way, "driver", where);
            w.phase = Optional(way, "phase", where);
            w.delay = Optional(way, "delay", where);
            w.offset = Optional(way, "offset", where);
            w.level = Optional(way, "level", where);
            if (const auto reversed = way.find("reversed"); reversed != way.end()) {
                if (!reversed->is_boolean()) {
                    throw DesignFileError(where + ".reversed must be true or false");
                }
                w.reversed = reversed->get<bool>();
            }
        }
        return design;
    } catch (const DesignFileError& error) {
        throw DesignFileError(file + ": " + error.what());
    }
}

std::string DesignText(const Design& design) {
    json root;
    root[std::string(VersionKey)] = FormatVersion;
    json corners = json::object();
    for (std::size_t s = 0; s < CornerKeys.size(); ++s) {
        PutIfGiven(corners, CornerKeys[s], design.corners[s]);
    }
    root["corners"] = corners;
    PutIfGiven(root, "capacitors", design.capacitors);
    PutIfGiven(root, "resistors", design.resistors);
    PutIfGiven(root, "opamp", design.opAmp);
    PutIfGiven(root, "opamp-type", design.opAmpType);
    json ways = json::object();
    for (const circuit::Output output : circuit::Outputs) {
        const WayDesign& w = design.ways[static_cast<std::size_t>(output)];
        json way = json::object();
        PutIfGiven(way, "driver", w.driver);
        PutIfGiven(way, "phase", w.phase);
        PutIfGiven(way, "delay", w.delay);
        PutIfGiven(way, "offset", w.offset);
        PutIfGiven(way, "level", w.level);
        way["reversed"] = w.reversed;
        ways[std::string(circuit::NameOf(output))] = way;
    }
    root["ways"] = ways;
    PutIfGiven(root, "band", design.band);
    return root.dump(2) + '\n';
}

Design ReadDesignFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw DesignFileError(path.string() + ": cannot be opened");
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        throw DesignFileError(path.string() + ": cannot be read");
    }
    return ParseDesign(text.str(), path.string());
}

std::string RelativeToDesign(const std::filesystem::path& driver,
                             const std::filesystem::path& designPath) {
    if (driver.empty()) {
        return {};
    }
    const std::filesystem::path folder = std::filesystem::absolute(designPath).parent_path();
    return std::filesystem::proximate(std::filesystem::absolute(driver), folder).generic_string();
}

std::filesystem::path ResolvedFromDesign(const std::string& driver,
                                         const std::filesystem::path& designPath) {
    const std::filesystem::path named(driver);
    if (driver.empty() || named.is_absolute()) {
        return named;
    }
    return (designPath.parent_path() / named).lexically_normal();
}

} // namespace crossover::designfile
