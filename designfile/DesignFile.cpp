/*
 * Turns a design file's json into a Design and back, keeping quantities as text and leaving their
 * meaning unchecked. Reading stops at the first fault, in a fixed order: syntax, a key given
 * twice, the version, unknown keys, then the fields themselves. The helpers' faults name the key,
 * and ParseDesign puts the file's name before them. Writing leaves empty texts out, which reading
 * gives back as empty, so the two agree. The path functions at the end convert a driver's path to
 * and from one relative to the design's folder.
 */
#include "designfile/DesignFile.h"

#include "base/ShortestText.h"
#include "circuit/EditDistance.h"
#include "circuit/Excerpt.h"
#include "circuit/InputFile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <set>
#include <span>
#include <vector>

namespace crossover::designfile {
namespace {

using base::Checked;
using nlohmann::json;

constexpr std::string_view VersionKey = "virir_design";

// A quantity as text: a string as it stands, a number in its shortest form, so that a file
// written by hand with 3000 in place of "3000" reads the same.
Checked<std::string> QuantityText(const json& value, const std::string& where) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_number()) {
        // Whole numbers pass through double too, so 3000 and 3000.0 give the same text.
        return base::ShortestText(value.get<double>());
    }
    // Reached by true or false, a list or an object; Optional has already taken null as not given.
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
    // Static, because its address is returned and must outlive the call. In the other case the
    // pointer leads into parent, and holds only as long as parent does.
    static const json empty = json::object();
    const auto found = parent.find(key);
    if (found == parent.end()) {
        return &empty;
    }
    // A null is refused here, while Optional treats it as a missing key.
    if (!found->is_object()) {
        return Checked<const json*>::Failure(where + " must be an object");
    }
    return &*found;
}

// The reader's message without its code and position, its quoted text shortened: a number too
// large for a double or a broken token may be megabytes long.
std::string ReaderMessage(const json::exception& error) {
    std::string what = error.what();
    if (const auto code = what.find("] "); what.starts_with('[') && code != std::string::npos) {
        what.erase(0, code + 2);
    }
    // "parse error at line 1, column 21: why": only why is of use here.
    if (const auto colon = what.find(": ");
        what.starts_with("parse error") && colon != std::string::npos) {
        what.erase(0, colon + 2);
    }
    // From the first quote to the last: with several quoted pieces, all that lies between them is
    // shortened as one. A single quote leaves close equal to open, and nothing is cut.
    const auto open = what.find('\'');
    const auto close = what.rfind('\'');
    if (open != std::string::npos && close > open) {
        what = what.substr(0, open + 1) +
               circuit::Excerpt(std::string_view(what).substr(open + 1, close - open - 1)) +
               what.substr(close);
    }
    return what;
}

// A key not among known, in the object at where: a word that names the key and the known key
// nearest it, so that a misspelt "drivr" is not a driver silently left out. Empty when every
// key is known.
std::string UnknownKeyIn(const json& object, std::string_view where,
                         std::span<const std::string_view> known) {
    for (const auto& [key, value] : object.items()) {
        if (std::find(known.begin(), known.end(), key) != known.end()) {
            continue;
        }
        // The work of an edit distance grows with the length of both words, and a key may be very
        // long, so only its first 64 characters are compared.
        const std::string_view shortKey = std::string_view(key).substr(0, 64);
        // On a tie the earlier entry of known wins. known must not be empty, since the result is
        // dereferenced.
        const auto nearest = std::min_element(
            known.begin(), known.end(), [&](std::string_view a, std::string_view b) {
                return circuit::EditDistance(shortKey, a) < circuit::EditDistance(shortKey, b);
            });
        return "the key \"" + circuit::Excerpt(key) + "\"" +
               (where.empty() ? "" : " in " + std::string(where)) +
               " is not one a design file has; the nearest is \"" + std::string(*nearest) + "\"";
    }
    return {};
}

// Checks from the outside in, and the first fault ends the search. Corners, ways or a single way
// that is not an object is passed over here; ObjectAt refuses it when DesignOf reads the fields.
std::string UnknownKey(const json& root) {
    // Each key DesignText writes must stand in this list or in WayKeys, or a saved design would be
    // refused on opening.
    constexpr std::array<std::string_view, 11> RootKeys{
        VersionKey, "corners", "capacitors", "resistors",   "opamp",     "opamp-type",
        "ways",     "band",    "distance",   "polar-names", "polar-fill"};
    constexpr std::array<std::string_view, 9> WayKeys{
        "driver", "phase", "delay", "offset", "level", "reversed", "stages", "polar", "position"};
    // Taken from the circuit's outputs, as DesignOf and DesignText take theirs, so the three agree
    // on the names.
    std::array<std::string_view, circuit::OutputCount> wayNames{};
    for (std::size_t w = 0; w < circuit::OutputCount; ++w) {
        wayNames[w] = circuit::NameOf(circuit::Outputs[w]);
    }
    std::string fault = UnknownKeyIn(root, "", RootKeys);
    if (const auto corners = root.find("corners");
        fault.empty() && corners != root.end() && corners->is_object()) {
        fault = UnknownKeyIn(*corners, "corners", CornerKeys);
    }
    if (const auto ways = root.find("ways");
        fault.empty() && ways != root.end() && ways->is_object()) {
        fault = UnknownKeyIn(*ways, "ways", wayNames);
        for (const std::string_view name : wayNames) {
            if (const auto way = ways->find(name);
                fault.empty() && way != ways->end() && way->is_object()) {
                fault = UnknownKeyIn(*way, "ways." + std::string(name), WayKeys);
            }
        }
    }
    return fault;
}

// The design in root, a design file's object of a version this program reads; a fault names
// the key, not the file.
// Each stage a string that begins with its kind: KIND=VALUE, or invert alone.
Checked<void> ReadStages(const json& way, const std::string& where,
                         std::vector<std::string>& stages) {
    // No key leaves the list empty; a null is not an array and is refused.
    const auto found = way.find("stages");
    if (found == way.end()) {
        return {};
    }
    if (!found->is_array() || found->size() > MaxStagesPerWay) {
        return Checked<void>::Failure(where + " must be a list of at most " +
                                      std::to_string(MaxStagesPerWay) + " stages");
    }
    for (const json& stage : *found) {
        // An entry that is not a string becomes an empty text, which has no '=' and is not
        // "invert", so the test below refuses it.
        const std::string text = stage.is_string() ? stage.get<std::string>() : std::string();
        const std::string kind = text.substr(0, text.find('='));
        const bool known =
            std::find(StageKinds.begin(), StageKinds.end(), kind) != StageKinds.end();
        const bool valued = text.find('=') != std::string::npos;
        // valued must differ from being "invert". "shelf" gives false and false, "invert=1" true
        // and true, and both are refused; "shelf=115:-6" gives true and false and passes. What
        // follows the '=' is not looked at.
        if (!known || valued == (kind == "invert")) {
            return Checked<void>::Failure(where + ": each stage must be shelf=, notch=, allpass=, "
                                                  "gain= with its value, or invert");
        }
        stages.push_back(text);
    }
    return {};
}

// Each field is set from its key, or to an empty text when the key is missing. The first fault
// returns at once, and the partly filled design is dropped with it.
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
    // Corner s belongs to key s; DesignText pairs them the same way, so the order of CornerKeys
    // decides which corner a key fills.
    for (std::size_t s = 0; s < CornerKeys.size(); ++s) {
        if (!read(design.corners[s], **corners, CornerKeys[s], "corners")) {
            return Checked<Design>::Failure(fault);
        }
    }
    // The || stops at the first read that fails, so fault still holds that key's message when it
    // is returned.
    if (!read(design.capacitors, root, "capacitors", "") ||
        !read(design.resistors, root, "resistors", "") || !read(design.opAmp, root, "opamp", "") ||
        !read(design.opAmpType, root, "opamp-type", "") || !read(design.band, root, "band", "") ||
        !read(design.distance, root, "distance", "") ||
        !read(design.polarNames, root, "polar-names", "") ||
        !read(design.polarFill, root, "polar-fill", "")) {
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
        // The output's own value is the index into ways, here and in DesignText.
        WayDesign& w = design.ways[static_cast<std::size_t>(output)];
        if (!read(w.driver, **way, "driver", where) || !read(w.phase, **way, "phase", where) ||
            !read(w.delay, **way, "delay", where) || !read(w.offset, **way, "offset", where) ||
            !read(w.level, **way, "level", where) || !read(w.polar, **way, "polar", where) ||
            !read(w.position, **way, "position", where)) {
            return Checked<Design>::Failure(fault);
        }
        // Without the key, WayDesign's own default stands. A null is refused, as are 1 and "true".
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

// Leaving an empty text out loses nothing, since Optional reads a missing key as an empty text.
void PutIfGiven(json& object, std::string_view key, const std::string& text) {
    if (!text.empty()) {
        object[std::string(key)] = text;
    }
}

} // namespace

Checked<Design> ParseDesign(std::string_view text, const std::string& file) {
    // The parser keeps the last of a key given twice; a file that says two things of one key
    // is refused instead, since either reading could be the one its writer meant.
    std::vector<std::set<std::string>> keysOfOpenObjects;
    std::string duplicate;
    // A stack with one set of keys for each open object. "driver" under "high" and again under
    // "low" falls into two sets and is no duplicate; twice under "high", the second insert fails
    // and the key is noted. Only the first such key is kept.
    const json::parser_callback_t noteKeys = [&](int, json::parse_event_t event, json& parsed) {
        if (event == json::parse_event_t::object_start) {
            keysOfOpenObjects.emplace_back();
        } else if (event == json::parse_event_t::object_end && !keysOfOpenObjects.empty()) {
            keysOfOpenObjects.pop_back();
        } else if (event == json::parse_event_t::key && !keysOfOpenObjects.empty() &&
                   !keysOfOpenObjects.back().insert(parsed.get<std::string>()).second &&
                   duplicate.empty()) {
            duplicate = parsed.get<std::string>();
        }
        // True keeps the value; false would make the parser leave it out of root.
        return true;
    };
    json root;
    try {
        root = json::parse(text, noteKeys);
    } catch (const json::exception& error) { // the reader's only way to say why
        return Checked<Design>::Failure(file + ": not a design file: " + ReaderMessage(error));
    }
    // The callback only notes the key, so a syntax error anywhere in the text is reported before a
    // duplicate.
    if (!duplicate.empty()) {
        return Checked<Design>::Failure(file + ": the key \"" + circuit::Excerpt(duplicate) +
                                        "\" stands twice in one object");
    }
    if (!root.is_object() || !root.contains(VersionKey)) {
        return Checked<Design>::Failure(file + ": not a design file: no \"" +
                                        std::string(VersionKey) + "\" version");
    }
    // A whole number of any size, read as itself: a version beyond int is not truncated to one
    // this program reads.
    const json& version = root.at(VersionKey);
    // The type is tested first because get throws on a text, and this lies outside the try. It
    // also refuses -1 and 1.0, which are not unsigned whole numbers.
    if (!version.is_number_unsigned() || version.get<std::uint64_t>() < 1 ||
        version.get<std::uint64_t>() > static_cast<std::uint64_t>(FormatVersion)) {
        return Checked<Design>::Failure(
            file + ": design file version " + circuit::Excerpt(version.dump()) +
            " is not one this program reads (1 to " + std::to_string(FormatVersion) + ")");
    }
    // Comes after the version, so that a file of a later format is refused for its version and not
    // for a key this one lacks.
    if (const std::string unknown = UnknownKey(root); !unknown.empty()) {
        return Checked<Design>::Failure(file + ": " + unknown);
    }
    Checked<Design> design = DesignOf(root);
    if (!design) {
        return Checked<Design>::Failure(file + ": " + design.error());
    }
    return design;
}

std::string DesignText(const Design& design) {
    json root;
    // The current version whatever the design was read from, so saving an older file brings it up
    // to date.
    root[std::string(VersionKey)] = FormatVersion;
    // Written even when no corner is given. The order of these assignments does not order the
    // file, since json sorts an object's keys.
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
        // Written for each way: a bool has no empty state that could mean not given.
        way["reversed"] = w.reversed;
        if (!w.stages.empty()) {
            way["stages"] = w.stages;
        }
        PutIfGiven(way, "polar", w.polar);
        PutIfGiven(way, "position", w.position);
        ways[std::string(circuit::NameOf(output))] = way;
    }
    root["ways"] = ways;
    PutIfGiven(root, "band", design.band);
    PutIfGiven(root, "distance", design.distance);
    PutIfGiven(root, "polar-names", design.polarNames);
    PutIfGiven(root, "polar-fill", design.polarFill);
    return root.dump(2) + '\n';
}

Checked<Design> ReadDesignFile(const std::filesystem::path& path) {
    // A fault in reading is passed on as it comes, while faults in the content get the path put
    // before them by ParseDesign.
    const Checked<std::string> text =
        circuit::ReadInputFile(path, circuit::MostDesignFileBytes, "a design file");
    if (!text) {
        return Checked<Design>::Failure(text.error());
    }
    return ParseDesign(*text, path.string());
}

std::string RelativeToDesign(const std::filesystem::path& driver,
                             const std::filesystem::path& designPath) {
    // No driver stays an empty text, which PutIfGiven then leaves out of the file.
    if (driver.empty()) {
        return {};
    }
    // Both paths are made absolute against the current directory first, so they share a starting
    // point. A design /a/designs/x.json with the driver /a/drivers/t.txt gives "../drivers/t.txt".
    const std::filesystem::path folder = std::filesystem::absolute(designPath).parent_path();
    // proximate returns the driver's own path where no relative one exists, as between two drives.
    // generic_string writes forward slashes, so the file reads alike on each platform.
    return std::filesystem::proximate(std::filesystem::absolute(driver), folder).generic_string();
}

std::filesystem::path ResolvedFromDesign(const std::string& driver,
                                         const std::filesystem::path& designPath) {
    const std::filesystem::path named(driver);
    // An absolute path stands as it is, wherever the design lies.
    if (driver.empty() || named.is_absolute()) {
        return named;
    }
    // Undoes RelativeToDesign by text alone, without asking the file system: "../drivers/t.txt"
    // from /a/designs/x.json becomes /a/drivers/t.txt. With a relative designPath the result is
    // relative to the current directory too.
    return (designPath.parent_path() / named).lexically_normal();
}

} // namespace crossover::designfile
