/*
 * Turns a folder of measurements into a polar set: two planes of curves sorted by angle, each with
 * its 0 degrees. File names are first tried as single angles through the naming's rules, then as
 * tables of a plane; both routes end in one step that refuses an angle given twice. After the
 * files are read, a one-sided plane is mirrored, sorted and checked against the 10 degree grid.
 * Angles are folded into (-180, 180] before they are compared or used as keys. Bad input comes
 * back as a Checked failure whose text names the file, line or angle at fault.
 */
#include "acoustic/PolarSet.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>

namespace crossover::acoustic {
namespace {

// A folder holds a few hundred files at most; more is not a polar set.
constexpr std::size_t MostFiles = 4096;

// Used on curve names, plane groups and file names, so that the comparisons after it need only
// lower-case literals.
std::string Lower(std::string_view text) {
    std::string lower(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // the UTF-8 bytes of a degree sign become where char is signed.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// An angle folded into (-180, 180].
double Folded(double degrees) {
    // fmod keeps the sign of its first argument and lands within (-360, 360), so one turn added or
    // taken away is enough: 190 becomes -170 and -190 becomes 170.
    double a = std::fmod(degrees, 360.0);
    // The equality matters: -180 becomes 180, so that one direction has one key in the maps and
    // comparisons further on.
    if (a <= -180) {
        a += 360;
    } else if (a > 180) {
        a -= 360;
    }
    return a;
}

// Reads a number only when the whole text is one: "10x", an empty text, an overflow, "inf" and
// "nan" give nothing. std::from_chars ignores the locale, so the decimal mark is a point on every
// machine.
std::optional<double> Number(std::string_view text) {
    // std::from_chars accepts a leading minus but no plus, so the plus of a name such as "+30" is
    // dropped first.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    double value = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || stop != text.data() + text.size() || text.empty() ||
        !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// The text must start with exactly "line " and the number: ReadPolarFolder cuts those five
// characters off to put the file's path before the number.
template <class T> base::Checked<T> LineFault(std::size_t line, const std::string& why) {
    return base::Checked<T>::Failure("line " + std::to_string(line) + ": " + why);
}

// A table's field with its quotes and blanks taken off.
std::string_view Unquoted(std::string_view field) {
    // Blanks and quotes are peeled in any mixture. Tabs are not, since they separate fields.
    while (!field.empty() && (field.front() == ' ' || field.front() == '"')) {
        field.remove_prefix(1);
    }
    while (!field.empty() && (field.back() == ' ' || field.back() == '"')) {
        field.remove_suffix(1);
    }
    return field;
}

// A curve's name as an angle: "On-Axis" (or "on axis") is 0; "10°", "-10°", "10 deg" or "10".
std::optional<double> AngleOfName(std::string_view name) {
    const std::string lower = Lower(name);
    if (lower == "on-axis" || lower == "on axis" || lower == "onaxis") {
        return 0.0;
    }
    std::string_view number = name;
    // The blank comes last so that a space between number and unit goes too: "10 deg" loses "deg",
    // then the space, and reads as 10. The units are matched in the case given here, as the
    // original name is used and not the lowered one.
    for (const std::string_view unit : {"\xC2\xB0", "deg", " "}) {
        while (number.ends_with(unit)) {
            number.remove_suffix(unit.size());
        }
    }
    return Number(number);
}

// A data field: thousands separators dropped ("1,000.49").
std::optional<double> TableNumber(std::string_view field) {
    field = Unquoted(field);
    // A comma is dropped wherever it stands, so it is never read as a decimal mark.
    if (field.find(',') == std::string_view::npos) {
        return Number(field);
    }
    std::string plain;
    for (const char c : field) {
        if (c != ',') {
            plain += c;
        }
    }
    return Number(plain);
}

// Cuts the line at tabs, or at blanks and semicolons when the caller found no tab in it. With tabs
// a name such as "10 deg" stays whole. Neighbouring separators yield empty fields, which the
// callers skip. The views point into the caller's text and live no longer than it.
std::vector<std::string_view> Split(std::string_view line, bool tabs) {
    std::vector<std::string_view> fields;
    const auto separator = [tabs](char c) { return tabs ? c == '\t' : (c == ' ' || c == ';'); };
    std::size_t start = 0;
    // Runs one past the last character so that the final field, which has no separator after it,
    // is stored as well.
    for (std::size_t i = 0; i <= line.size(); ++i) {
        if (i == line.size() || separator(line[i])) {
            fields.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    return fields;
}

// Tells data rows from names, titles and notes by the start of the line alone. A row starting
// "20Hz" therefore counts as data, and once the curves are named it is refused for that field
// rather than skipped as a note.
bool StartsWithNumber(std::string_view line) {
    line = Unquoted(line);
    std::size_t i = 0;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) {
        ++i;
    }
    if (i < line.size() && line[i] == '.') {
        ++i;
    }
    return i < line.size() && line[i] >= '0' && line[i] <= '9';
}

// Converts the named groups of a pattern, "(?<name>...)", into plain groups, and finds the
// number of each group that was named: std::regex knows no names.
struct PlainPattern {
    // The pattern as std::regex takes it, with the names cut out.
    std::string pattern;
    // Name to capture number, counted from 1 as std::regex does. A name used twice keeps its later
    // group.
    std::map<std::string, std::size_t> groups;
};

// Copies the pattern while counting opening parentheses that capture, since std::regex numbers
// groups in that order. "(x)?(?<plane>h|v)(?<angle>[0-9]+)" becomes "(x)?(h|v)([0-9]+)" with plane
// as 2 and angle as 3. A miscount would make the rule read its angle from the wrong group.
base::Checked<PlainPattern> WithoutNames(std::string_view pattern) {
    PlainPattern plain;
    std::size_t groups = 0;
    bool inClass = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // An escape is copied as a pair, so that "\(" is not counted as a group and "\[" opens no
        // class.
        if (c == '\\' && i + 1 < pattern.size()) {
            plain.pattern += pattern.substr(i, 2);
            ++i;
            continue;
        }
        // Inside a character class a parenthesis is an ordinary character and must not be counted;
        // the class ends at the first "]" that is not escaped.
        if (inClass) {
            inClass = c != ']';
            plain.pattern += c;
            continue;
        }
        if (c == '[') {
            inClass = true;
        } else if (c == '(') {
            // "(?<=" and "(?<!" start like a named group but are lookbehinds, which capture
            // nothing; they are copied on unchanged.
            if (pattern.substr(i).starts_with("(?<") && !pattern.substr(i).starts_with("(?<=") &&
                !pattern.substr(i).starts_with("(?<!")) {
                const std::size_t close = pattern.find('>', i);
                if (close == std::string_view::npos) {
                    return base::Checked<PlainPattern>::Failure("a group's name has no closing >");
                }
                ++groups;
                plain.groups[std::string(pattern.substr(i + 3, close - i - 3))] = groups;
                plain.pattern += '(';
                // The loop's own increment then steps past the ">", so the name never reaches the
                // plain pattern.
                i = close;
                continue;
            }
            // Unnamed groups count too, while "(?:", "(?=" and "(?!" do not capture and take no
            // number.
            if (!pattern.substr(i).starts_with("(?")) {
                ++groups;
            }
        }
        plain.pattern += c;
    }
    return plain;
}

} // namespace

std::string AngleText(double degrees) {
    char text[32];
    // "%.6g" writes no trailing zeros, so 30 gives "30" and 12.5 gives "12.5", the form in which
    // file names carry angles. Messages use it for frequencies as well, rounded to six digits.
    std::snprintf(text, sizeof text, "%.6g", degrees);
    return text;
}

// Builds a rule from a pattern with named groups. The names are matched exactly, although the file
// names are later matched without regard to case. A missing plane group is stored as 0, which
// cannot clash with a real one because group 0 is the whole match.
base::Checked<PolarNaming::Rule> PolarNaming::Compile(std::string_view pattern) {
    const base::Checked<PlainPattern> plain = WithoutNames(pattern);
    if (!plain) {
        return base::Checked<Rule>::Failure(plain.error());
    }
    const auto angle = plain->groups.find("angle");
    if (angle == plain->groups.end()) {
        return base::Checked<Rule>::Failure("it has no group (?<angle>...)");
    }
    const auto plane = plain->groups.find("plane");
    // std::regex reports a bad pattern by throwing; it is turned into a failure here so that
    // callers have one way to handle errors.
    try {
        return Rule{std::regex(plain->pattern, std::regex::ECMAScript | std::regex::icase),
                    plane == plain->groups.end() ? 0 : plane->second, angle->second};
    } catch (const std::regex_error& e) {
        return base::Checked<Rule>::Failure(std::string("it is not a regular expression: ") +
                                            e.what());
    }
}

PolarNaming PolarNaming::Defaults() {
    // The order counts, as the first rule that fits wins. The last pattern has no plane and would
    // also fit "woofer hor 0.frd", so ahead of the first it would make that file serve both
    // planes. A table's name such as "SPL Horizontal.txt" fits none of them, having no digits
    // before its extension.
    static const char* const patterns[] = {
        R"(^(.*[^a-z])?(?<plane>hor|ver)[a-z]*[ _]*(?<angle>[+-]?[0-9]+(\.[0-9]+)?)\.[a-z0-9]+$)",
        R"(^.*_(?<plane>h|v)(?<angle>[+-]?[0-9]+(\.[0-9]+)?)\.[a-z0-9]+$)",
        R"(^(?<angle>[+-]?[0-9]+(\.[0-9]+)?)_(?<plane>h|v)\.[a-z0-9]+$)",
        R"(^(.*[ _-])?(?<angle>[+-]?0)\.[a-z0-9]+$)",
    };
    PolarNaming naming;
    for (const char* pattern : patterns) {
        // The result is dereferenced unchecked, so a pattern added to the list must compile and
        // have an angle group.
        naming.rules_.push_back(*Compile(pattern));
    }
    return naming;
}

// The given pattern stands alone: the default rules are not tried after it.
base::Checked<PolarNaming> PolarNaming::FromPattern(std::string_view pattern) {
    const base::Checked<Rule> rule = Compile(pattern);
    if (!rule) {
        return base::Checked<PolarNaming>::Failure(rule.error());
    }
    PolarNaming naming;
    naming.rules_.push_back(*rule);
    return naming;
}

// Tries the rules in order; one that matches but yields no usable angle or plane passes the name
// on to the next. The position and length returned refer to the file name as given, which lets
// ReadPolarFolder swap in another angle.
std::optional<NamedAngle> PolarNaming::Of(std::string_view fileName) const {
    // The match results hold iterators into this string, so it has to outlive them.
    const std::string name(fileName);
    for (const Rule& rule : rules_) {
        std::smatch match;
        // A search, not a full match: a pattern without "^" and "$" may fit anywhere in the name.
        if (!std::regex_search(name, match, rule.expression) || !match[rule.angleGroup].matched) {
            continue;
        }
        const std::optional<double> angle = Number(match[rule.angleGroup].str());
        if (!angle) {
            continue;
        }
        NamedAngle named{std::nullopt, Folded(*angle),
                         static_cast<std::size_t>(match.position(rule.angleGroup)),
                         static_cast<std::size_t>(match.length(rule.angleGroup))};
        if (rule.planeGroup != 0 && match[rule.planeGroup].matched) {
            const std::string plane = Lower(match[rule.planeGroup].str());
            if (plane.starts_with('h')) {
                named.plane = Plane::Horizontal;
            } else if (plane.starts_with('v')) {
                named.plane = Plane::Vertical;
            } else {
                continue;
            }
        } else if (named.angleDeg != 0) {
            continue; // an angle without its plane
        }
        return named;
    }
    return std::nullopt;
}

const PolarMeasurement& PolarSetData::OnAxis() const {
    const std::vector<PolarMeasurement>& horizontal = Of(Plane::Horizontal);
    // The find is not checked: a set without a horizontal 0 must not get here. ReadPolarFolder
    // refuses such folders; a set built by other means has to keep the same rule. The reference
    // points into the set.
    return *std::find_if(horizontal.begin(), horizontal.end(),
                         [](const PolarMeasurement& m) { return m.angleDeg == 0; });
}

std::optional<Plane> TablePlaneOf(std::string_view fileName) {
    const std::string lower = Lower(fileName);
    // Horizontal is looked for first, so a name holding both words counts as horizontal.
    if (lower.find("horizontal") != std::string::npos) {
        return Plane::Horizontal;
    }
    if (lower.find("vertical") != std::string::npos) {
        return Plane::Vertical;
    }
    return std::nullopt;
}

// Reads line by line in two stages: until the curves are named, lines without a leading number are
// searched for angles; after that, each row adds one point to every curve. The curves are created
// at the first data row, so an empty list means that no data has been seen yet.
base::Checked<std::vector<PolarMeasurement>> ReadPolarTableText(std::string_view text,
                                                                std::string_view source) {
    using Result = std::vector<PolarMeasurement>;
    // A UTF-8 byte order mark would otherwise stick to the first field and keep it from being
    // recognised.
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    std::vector<double> angles;
    Result curves;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        // A last line without a newline takes the rest of the text, which ends the loop.
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        // Decided for each line by itself, so names separated by tabs may stand above rows
        // separated by blanks.
        const bool tabs = line.find('\t') != std::string_view::npos;
        if (!StartsWithNumber(line)) {
            if (!curves.empty()) {
                continue; // a note among the data
            }
            // The first line whose fields are all angles (a frequency's name before them allowed)
            // names the curves; the title and units lines are not.
            std::vector<double> named;
            bool allAngles = true;
            std::size_t words = 0;
            for (const std::string_view field : Split(line, tabs)) {
                const std::string_view name = Unquoted(field);
                if (name.empty()) {
                    continue;
                }
                const std::optional<double> angle = AngleOfName(name);
                if (angle) {
                    named.push_back(Folded(*angle));
                } else if (named.empty() && words == 0) {
                    // One leading word is let through, and only before the first angle. A title of
                    // two words fails on the second, and a title of one word names no angle, so
                    // neither is taken for the names line.
                    ++words; // "Frequency" ahead of the angles
                } else {
                    allAngles = false;
                }
            }
            // Only the first such line counts; a later one leaves the angles as they are.
            if (allAngles && !named.empty() && angles.empty()) {
                angles = std::move(named);
                for (std::size_t i = 0; i < angles.size(); ++i) {
                    for (std::size_t j = 0; j < i; ++j) {
                        // -180 and 180 are one direction, which the folder's reading keeps once.
                        if (angles[i] == angles[j] && angles[i] != 180) {
                            return LineFault<Result>(lineNumber, "the angle " +
                                                                     AngleText(angles[i]) +
                                                                     " is named twice");
                        }
                    }
                }
            }
            continue;
        }
        if (angles.empty()) {
            return LineFault<Result>(lineNumber,
                                     "data before a line naming each curve's angle (\"On-Axis\", "
                                     "\"10\xC2\xB0\" ...)");
        }
        std::vector<double> numbers;
        for (const std::string_view field : Split(line, tabs)) {
            if (Unquoted(field).empty()) {
                continue;
            }
            const std::optional<double> value = TableNumber(field);
            if (!value) {
                return LineFault<Result>(lineNumber, "\"" + std::string(Unquoted(field)) +
                                                         "\" is not a number");
            }
            numbers.push_back(*value);
        }
        const std::size_t n = angles.size();
        // Three curves take either six numbers, a pair each, or four, a frequency and three
        // levels. With one curve both layouts are two numbers and read the same.
        const bool pairs = numbers.size() == 2 * n;
        if (!pairs && numbers.size() != n + 1) {
            return LineFault<Result>(
                lineNumber, std::to_string(numbers.size()) + " numbers, where " +
                                std::to_string(n) + " curves need " + std::to_string(2 * n) +
                                " (frequency and level each) or " + std::to_string(n + 1));
        }
        const double frequency = numbers[0];
        if (pairs) {
            for (std::size_t i = 1; i < n; ++i) {
                // The tolerance is relative, one part in 10^9, so it works alike at 20 and at
                // 20000.
                if (std::abs(numbers[2 * i] - frequency) > 1e-9 * std::abs(frequency)) {
                    return LineFault<Result>(
                        lineNumber, "the frequencies of the row differ: " + AngleText(frequency) +
                                        " and " + AngleText(numbers[2 * i]));
                }
            }
        }
        if (!(frequency > 0)) {
            return LineFault<Result>(lineNumber,
                                     "the frequency " + AngleText(frequency) + " is not above 0");
        }
        if (curves.empty()) {
            for (const double angle : angles) {
                curves.push_back(
                    {angle, {}, std::string(source) + " column " + AngleText(angle) + "\xC2\xB0"});
            }
        } else if (frequency <= curves.front().data.frequencies.back()) {
            // The curves share one frequency column, so the first curve's last entry speaks for
            // all. An equal frequency is refused as well as a falling one.
            return LineFault<Result>(lineNumber, "the frequency " + AngleText(frequency) +
                                                     " does not rise above the line before's");
        }
        for (std::size_t i = 0; i < n; ++i) {
            curves[i].data.frequencies.push_back(frequency);
            // For the third curve (i = 2) the level is number 5 in a row of pairs and number 3 in
            // a row with one frequency.
            curves[i].data.levelsDb.push_back(pairs ? numbers[2 * i + 1] : numbers[i + 1]);
        }
    }
    if (curves.empty()) {
        return LineFault<Result>(std::max<std::size_t>(lineNumber, 1), "no data row in the table");
    }
    return curves;
}

base::Checked<PolarSetData> ReadPolarFolder(const std::filesystem::path& folder,
                                            const PolarNaming& naming, PolarFill fill) {
    using Result = base::Checked<PolarSetData>;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) {
        return Result::Failure(folder.string() + ": " + error.message());
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : entries) {
        // The form with an error code does not throw: an entry whose type cannot be read is passed
        // over like a folder.
        if (entry.is_regular_file(error)) {
            files.push_back(entry.path());
            if (files.size() > MostFiles) {
                return Result::Failure(folder.string() + ": more than " +
                                       std::to_string(MostFiles) + " files");
            }
        }
    }
    // Directory order is unspecified. Sorting makes the outcome repeatable where order decides, as
    // in which of two files at 180 stands and which fault is reported first.
    std::sort(files.begin(), files.end());

    PolarSetData set;
    // Per plane: each angle's source, and the name of one file to tell a missing one by.
    std::array<std::map<double, std::string>, 2> seen;
    // Assigned anew by each file that names its plane, so the last one in sorted order serves as
    // the model.
    std::array<std::optional<std::pair<std::string, NamedAngle>>, 2> pattern;
    std::array<std::string, 2> tables;
    // Every measurement read from a file or table enters the set here, so duplicates are caught
    // across both kinds. The angle must already be folded, and the map keeps the first source for
    // the message.
    const auto add = [&](Plane plane, PolarMeasurement m) -> base::Checked<void> {
        const std::size_t p = static_cast<std::size_t>(plane);
        const auto [at, fresh] = seen[p].emplace(m.angleDeg, m.source);
        if (!fresh && m.angleDeg == 180) {
            return {}; // -180 and 180 are one direction: the first of them stands
        }
        if (!fresh) {
            return base::Checked<void>::Failure(m.source + ": the " + std::string(NameOf(plane)) +
                                                " " + AngleText(m.angleDeg) +
                                                "\xC2\xB0 is given by " + at->second + " too");
        }
        set.planes[p].push_back(std::move(m));
        return {};
    };
    for (const std::filesystem::path& file : files) {
        const std::string name = file.filename().string();
        // The naming goes first: "Horizontal 30.txt" is read as one angle, and only names that it
        // does not read are tried as tables.
        if (const std::optional<NamedAngle> named = naming.Of(name)) {
            base::Checked<DriverData> data = ReadDriverFile(file);
            if (!data) {
                return Result::Failure(data.error());
            }
            for (const Plane plane : Planes) {
                // A file without a plane is on axis and is added to both. Together with a separate
                // "hor 0" file it is therefore refused as a duplicate.
                if (named->plane && *named->plane != plane) {
                    continue;
                }
                if (named->plane) {
                    pattern[static_cast<std::size_t>(plane)].emplace(name, *named);
                }
                const base::Checked<void> added =
                    add(plane, {named->angleDeg, *data, file.string()});
                if (!added) {
                    return Result::Failure(added.error());
                }
            }
        } else if (const std::optional<Plane> plane = TablePlaneOf(name)) {
            const base::Checked<std::string> text = ReadTextFile(file);
            if (!text) {
                return Result::Failure(text.error());
            }
            base::Checked<std::vector<PolarMeasurement>> table =
                ReadPolarTableText(*text, file.string());
            if (!table) {
                return Result::Failure(file.string() + ":" + table.error().substr(5));
            }
            tables[static_cast<std::size_t>(*plane)] = file.string();
            for (const PolarMeasurement& m : *table) {
                const base::Checked<void> added = add(*plane, m);
                if (!added) {
                    return Result::Failure(added.error());
                }
            }
        }
    }

    for (const Plane plane : Planes) {
        const std::size_t p = static_cast<std::size_t>(plane);
        auto& measurements = set.planes[p];
        // Checked before the fill is considered: interpolation does not stand in for a missing 0.
        if (seen[p].count(0) == 0) {
            return Result::Failure(folder.string() +
                                   ": no on-axis (0\xC2\xB0) measurement in the " +
                                   std::string(NameOf(plane)) + " plane");
        }
        const bool anyNegative =
            std::any_of(measurements.begin(), measurements.end(),
                        [](const PolarMeasurement& m) { return m.angleDeg < 0; });
        if (!anyNegative && measurements.size() > 1) {
            // The count is taken before the loop because mirrored entries are appended to the same
            // vector; without it they would be mirrored in turn.
            const std::size_t given = measurements.size();
            for (std::size_t i = 0; i < given; ++i) {
                const double a = measurements[i].angleDeg;
                // 0 and 180 are their own mirror images. Angles 0 to 180 in steps of 10 are 19
                // measurements, 17 of which are mirrored, giving the full 36.
                if (a != 0 && a != 180) {
                    PolarMeasurement mirrored = measurements[i];
                    mirrored.angleDeg = -a;
                    // Recorded so that the grid check below finds the mirrored angles.
                    seen[p].emplace(-a, mirrored.source);
                    measurements.push_back(std::move(mirrored));
                }
            }
            set.notes.push_back("the " + std::string(NameOf(plane)) +
                                " plane has no negative angles: taken as symmetric");
        }
        // PolarResponse searches these angles by bisection and wraps the first and last, so they
        // must rise.
        std::sort(measurements.begin(), measurements.end(),
                  [](const PolarMeasurement& a, const PolarMeasurement& b) {
                      return a.angleDeg < b.angleDeg;
                  });
        // Runs from -170 to 180, 36 directions. Multiples of 10 are exact in a double, so looking
        // them up as map keys is sound. Measured angles off this grid, such as 12.5, stay in the
        // set unchecked.
        for (int k = -17; k <= 18; ++k) {
            const double angle = k * PolarStepDeg;
            if (seen[p].count(angle) != 0 || (angle == 180 && seen[p].count(-180) != 0)) {
                continue;
            }
            // Nothing is added to the measurements, only a note: PolarResponse interpolates
            // between whatever angles it is given.
            if (fill == PolarFill::Interpolate) {
                set.notes.push_back("the " + std::string(NameOf(plane)) + " " + AngleText(angle) +
                                    "\xC2\xB0 is missing: interpolated between its neighbours");
                continue;
            }
            std::string expected;
            if (pattern[p]) {
                const auto& [name, named] = *pattern[p];
                // Puts the missing angle where the model's angle stood: "woofer hor 30.frd" has it
                // at position 11 with length 2, so a missing 40 gives "woofer hor 40.frd".
                expected = (folder / (name.substr(0, named.angleBegin) + AngleText(angle) +
                                      name.substr(named.angleBegin + named.angleLength)))
                               .string();
            } else if (!tables[p].empty()) {
                expected = "a column " + AngleText(angle) + "\xC2\xB0 in " + tables[p];
            } else {
                // With neither a model file nor a table, the name is made up in a form that the
                // first default rule reads.
                expected = (folder / ("NAME " + std::string(NameOf(plane)).substr(0, 3) + " " +
                                      AngleText(angle) + ".frd"))
                               .string();
            }
            return Result::Failure("the " + std::string(NameOf(plane)) + " " + AngleText(angle) +
                                   "\xC2\xB0 is missing: expected " + expected +
                                   " (or --polar-fill interpolate)");
        }
    }
    return set;
}

} // namespace crossover::acoustic
