#include "designfile/DesignFile.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace crossover::designfile {
namespace {

using circuit::Checked;
using nlohmann::json;

constexpr std::string_view VersionKey = "virir_design";

// A quantity as text: a string as it stands, a number in its shortest form, so that a file
// written by hand with 3000 in place of "3000" reads the same.
Checked<std::string> QuantityText(const json& value, const std::string& where) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_number()) {
        char buffer[32];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value.get<double>()).ptr;
        return std::string(buffer, end);
    }
    return Checked<std::string>::Failure(where + " must be a number or a text");
}

// Empty when the key is missing or null.
Checked<std::string> Optional(const json& object, std::string_view key, const std::string& where) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return std::string();
    }
    return QuantityText(*found, where + "." + std::string(key));
}

// An empty object when the key is missing.
Checked<const json*> ObjectAt(const json& parent, std::string_view key, const std::string& where) {
    static const json empty = json::object();
    const auto found = parent.find(key);
    if (found == parent.end()) {
        return &empty;
    }
    if (!found->is_object()) {
        return Checked<const json*>::Failure(where + " must be an object");
    }
    return &*found;
}

// The design in root, a design file's object of a version this program reads; a fault names
// the key, not the file.
// Each stage a string that begins with its kind: KIND=VALUE, or invert alone.
Checked<void> ReadStages(const json& way, const std::string& where,
                         std::vector<std::string>& stages) {
    const auto found = way.find("stages");
    if (found == way.end()) {
        return {};
    }
    if (!found->is_array() || found->size() > MaxStagesPerWay) {
        return Checked<void>::Failure(where + " must be a list of at most " +
                                      std::to_string(MaxStagesPerWay) + " stages");
    }
    for (const json& stage : *found) {
        const std::string text = stage.is_string() ? stage.get<std::string>() : std::string();
        const std::string kind = text.substr(0, text.find('='));
        const bool known =
            std::find(StageKinds.begin(), StageKinds.end(), kind) != StageKinds.end();
        const bool valued = text.find('=') != std::string::npos;
        if (!known || valued == (kind == "invert")) {
            return Checked<void>::Failure(where + ": each stage must be shelf=, notch=, allpass=, "
                                                  "gain= with its value, or invert");
        }
        stages.push_back(text);
    }
    return {};
}

Checked<Design> DesignOf(const json& root) {
    Design design;
    std::string fault;
    // Copies the text at key into field; false, keeping the first fault, when it is not one.
    const auto read = [&fault](std::string& field, const json& object, std::string_view key,
                               const std::string& where) {
        const Checked<std::string> text = Optional(object, key, where);
        if (!text) {
            fault = text.error();
            return false;
        }
        field = *text;
        return true;
    };
    const Checked<const json*> corners = ObjectAt(root, "corners", "corners");
    if (!corners) {
        return Checked<Design>::Failure(corners.error());
    }
    for (std::size_t s = 0; s < CornerKeys.size(); ++s) {
        if (!read(design.corners[s], **corners, CornerKeys[s], "corners")) {
            return Checked<Design>::Failure(fault);
        }
    }
    if (!read(design.capacitors, root, "capacitors", "") ||
        !read(design.resistors, root, "resistors", "") || !read(design.opAmp, root, "opamp", "") ||
        !read(design.opAmpType, root, "opamp-type", "") || !read(design.band, root, "band", "")) {
        return Checked<Design>::Failure(fault);
    }
    const Checked<const json*> ways = ObjectAt(root, "ways", "ways");
    if (!ways) {
        return Checked<Design>::Failure(ways.error());
    }
    for (const circuit::Output output : circuit::Outputs) {
        const std::string name(circuit::NameOf(output));
        const std::string where = "ways." + name;
        const Checked<const json*> way = ObjectAt(**ways, name, where);
        if (!way) {
            return Checked<Design>::Failure(way.error());
        }
        WayDesign& w = design.ways[static_cast<std::size_t>(output)];
        if (!read(w.driver, **way, "driver", where) || !read(w.phase, **way, "phase", where) ||
            !read(w.delay, **way, "delay", where) || !read(w.offset, **way, "offset", where) ||
            !read(w.level, **way, "level", where)) {
            return Checked<Design>::Failure(fault);
        }
        if (const auto reversed = (*way)->find("reversed"); reversed != (*way)->end()) {
            if (!reversed->is_boolean()) {
                return Checked<Design>::Failure(where + ".reversed must be true or false");
            }
            w.reversed = reversed->get<bool>();
        }
        if (auto stages = ReadStages(**way, where + ".stages", w.stages); !stages) {
            return Checked<Design>::Failure(stages.error());
        }
    }
    return design;
}

void PutIfGiven(json& object, std::string_view key, const std::string& text) {
    if (!text.empty()) {
        object[std::string(key)] = text;
    }
}

} // namespace

Checked<Design> ParseDesign(std::string_view text, const std::string& file) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& error) { // the reader's only way to say why
        // nlohmann's message names the line and column; only its last part is of use here.
        std::string what = error.what();
        if (const auto colon = what.find(": "); colon != std::string::npos) {
            what = what.substr(colon + 2);
        }
        return Checked<Design>::Failure(file + ": not a design file: " + what);
    }
    if (!root.is_object() || !root.contains(VersionKey)) {
        return Checked<Design>::Failure(file + ": not a design file: no \"" +
                                        std::string(VersionKey) + "\" version");
    }
    if (!root[VersionKey].is_number_integer() || root[VersionKey].get<int>() < 1 ||
        root[VersionKey].get<int>() > FormatVersion) {
        return Checked<Design>::Failure(file + ": design file version " + root[VersionKey].dump() +
                                        " is not one this program reads (1 to " +
                                        std::to_string(FormatVersion) + ")");
    }
    Checked<Design> design = DesignOf(root);
    if (!design) {
        return Checked<Design>::Failure(file + ": " + design.error());
    }
    return design;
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
        if (!w.stages.empty()) {
            way["stages"] = w.stages;
        }
        ways[std::string(circuit::NameOf(output))] = way;
    }
    root["ways"] = ways;
    PutIfGiven(root, "band", design.band);
    return root.dump(2) + '\n';
}

Checked<Design> ReadDesignFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return Checked<Design>::Failure(path.string() + ": cannot be opened");
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        return Checked<Design>::Failure(path.string() + ": cannot be read");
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
