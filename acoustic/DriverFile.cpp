/*
 * Turns the text of a driver measurement into a DriverData, or into a failure naming the line that
 * stopped it. Text is consumed from the front, line by line: each is trimmed, skipped unless it
 * starts like a number, split into at most three numbers, checked against the point before it, and
 * then appended. The first bad line ends the read, so a caller gets either all the points or none.
 * Reading from disk is a thin layer on top that puts the path in front of the parser's messages.
 */
#include "acoustic/DriverFile.h"

#include "circuit/Excerpt.h"
#include "circuit/InputFile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace crossover::acoustic {
namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Compares the character directly, so neither the locale nor a negative char value matters, as
// they would with std::isdigit.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Whether a line's first field is a number: a digit, or a sign or point before one. Anything
// else ("*", "#", ";", a quote, a word, even "nan") starts a header or comment.
bool StartsWithNumber(std::string_view line) {
    // "-.5" passes, while "+-5" and ".x" do not: at most one sign and then one point may precede
    // the digit.
    std::size_t i = 0;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) {
        ++i;
    }
    if (i < line.size() && line[i] == '.') {
        ++i;
    }
    return i < line.size() && IsDigit(line[i]);
}

enum class FieldFault { None, NotANumber, NotFinite };

// One field as a number; in a semicolon-separated line a comma is the decimal separator.
FieldFault ReadField(std::string_view field, bool commaDecimal, double& value) {
    // std::from_chars accepts a leading minus but not a plus.
    if (!field.empty() && field.front() == '+') {
        field.remove_prefix(1);
    }
    // Declared outside the branch because field may be re-pointed at it and is still read by
    // from_chars below.
    std::array<char, 64> copy{};
    if (commaDecimal && field.find(',') != std::string_view::npos) {
        if (field.size() > copy.size()) {
            return FieldFault::NotANumber;
        }
        for (std::size_t i = 0; i < field.size(); ++i) {
            copy[i] = field[i] == ',' ? '.' : field[i];
        }
        field = std::string_view(copy.data(), field.size());
    }
    const char* end = field.data() + field.size();
    const auto [stop, error] = std::from_chars(field.data(), end, value);
    // Tested before the range error, so "1e999" is reported as not finite but "1e999x" as not a
    // number. A field that was only "+" is empty by now and stops at its own end, hence the
    // separate test.
    if (stop != end || field.empty()) {
        return FieldFault::NotANumber;
    }
    // from_chars reads "inf" and "nan" without an error, so isfinite has to catch them.
    if (error == std::errc::result_out_of_range || !std::isfinite(value)) {
        return FieldFault::NotFinite;
    }
    return error == std::errc() ? FieldFault::None : FieldFault::NotANumber;
}

std::string Shown(double value, int digits = 10) {
    // At 17 digits the longest text is 24 characters (sign, point, digits and an exponent such as
    // e-300), which fits with the terminator.
    char text[32];
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    return text;
}

// ReadDriverFile cuts the five characters of "line " off this message, so the prefix and that cut
// must change together.
base::Checked<DriverData> Fault(std::size_t line, const std::string& why) {
    return base::Checked<DriverData>::Failure("line " + std::to_string(line) + ": " + why);
}

} // namespace

base::Checked<DriverData> ReadDriverText(std::string_view text) {
    // Left in place, the mark would make the first line look like a header, and a point on it
    // would be skipped.
    if (text.starts_with(ByteOrderMark)) {
        text.remove_prefix(ByteOrderMark.size());
    }
    DriverData data;
    // About one point in every 20 bytes of a measurement file's text.
    data.frequencies.reserve(text.size() / 20);
    data.levelsDb.reserve(text.size() / 20);
    std::size_t columns = 0; // of the first data line: 2, or 3 with phase
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        // A last line without a newline is still read, and a newline at the very end starts no
        // further line.
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        while (!line.empty() && IsBlank(line.front())) {
            line.remove_prefix(1);
        }
        if (!StartsWithNumber(line)) {
            continue;
        }
        // Decided for each line by itself: "20,5;83,1" gives 20.5 and 83.1, while "20,5,83" gives
        // 20, 5 and 83.
        const bool semicolons = line.find(';') != std::string_view::npos;
        const auto isSeparator = [semicolons](char c) {
            return IsBlank(c) || c == ';' || (!semicolons && c == ',');
        };
        std::array<double, 3> values{};
        std::size_t found = 0;
        while (found < values.size()) {
            // A run of separators counts as one, so a comma followed by a tab does not make an
            // empty field.
            while (!line.empty() && isSeparator(line.front())) {
                line.remove_prefix(1);
            }
            if (line.empty()) {
                break;
            }
            // The usual field first: a number that ends at a separator, read where it stands.
            {
                const char* begin = line.data() + (line.front() == '+' ? 1 : 0);
                const char* end = line.data() + line.size();
                const auto [stop, error] = std::from_chars(begin, end, values[found]);
                // In "20,5;83" the parse stops at the comma, which is no separator there, so the
                // field falls through to ReadField. Whatever was left in values[found] is not used
                // unless found moves past it.
                if (error == std::errc() && stop != begin && (stop == end || isSeparator(*stop)) &&
                    std::isfinite(values[found])) {
                    line.remove_prefix(static_cast<std::size_t>(stop - line.data()));
                    ++found;
                    continue;
                }
            }
            std::size_t length = 0;
            while (length < line.size() && !isSeparator(line[length])) {
                ++length;
            }
            const FieldFault fault = ReadField(line.substr(0, length), semicolons, values[found]);
            if (fault == FieldFault::NotFinite) {
                return Fault(lineNumber, "the number " + circuit::Excerpt(line.substr(0, length)) +
                                             " is not finite");
            }
            if (fault == FieldFault::NotANumber) {
                break; // the numbers end here; what follows is a note
            }
            line.remove_prefix(length);
            ++found;
        }
        // A heading that begins with a digit also ends up here: "3 way box" yields one number and
        // is refused, not skipped.
        if (found < 2) {
            return Fault(lineNumber, "a data line needs a frequency and a level");
        }
        if (columns == 0) {
            columns = found;
        } else if (found < columns) {
            return Fault(lineNumber, "no phase, where the first data line has one");
        }
        const double frequency = values[0];
        // Comes before the logarithms below, which need a positive argument.
        if (frequency <= 0) {
            return Fault(lineNumber, "the frequency " + Shown(frequency) + " is not above 0");
        }
        if (!data.frequencies.empty() && frequency <= data.frequencies.back()) {
            return Fault(lineNumber, "the frequency " + Shown(frequency) +
                                         " does not rise above the line before's " +
                                         Shown(data.frequencies.back()));
        }
        if (frequency < LowestDriverHz || frequency > HighestDriverHz) {
            return Fault(lineNumber, "the frequency " + Shown(frequency) + " Hz lies beyond " +
                                         Shown(LowestDriverHz) + " to " + Shown(HighestDriverHz) +
                                         " Hz");
        }
        // Points that the logarithm of frequency cannot tell apart would make a step of no
        // width, and a slope across it of no value.
        if (!data.frequencies.empty() &&
            (std::log(frequency) <= std::log(data.frequencies.back()) ||
             std::log2(frequency) <= std::log2(data.frequencies.back()))) {
            // Seventeen digits tell any two doubles apart; with ten, both frequencies could print
            // the same. Both logarithms are tested because MinimumPhaseDegrees works in log and
            // DriverResponse in log2, and the two may round differently.
            return Fault(lineNumber, "the frequency " + Shown(frequency, 17) +
                                         " lies too close to the line before's " +
                                         Shown(data.frequencies.back(), 17) + " to tell apart");
        }
        if (std::abs(values[1]) > MostDriverLevelDb) {
            return Fault(lineNumber, "the level " + Shown(values[1]) + " dB lies beyond ±" +
                                         Shown(MostDriverLevelDb) + " dB");
        }
        if (columns == 3 && std::abs(values[2]) > MostDriverPhaseDeg) {
            return Fault(lineNumber, "the phase " + Shown(values[2]) + "° lies beyond ±" +
                                         Shown(MostDriverPhaseDeg) + "°");
        }
        data.frequencies.push_back(frequency);
        data.levelsDb.push_back(values[1]);
        // phasesDeg ends up either empty or as long as frequencies, which is what HasPhase relies
        // on.
        if (columns == 3) {
            data.phasesDeg.push_back(values[2]);
        }
    }
    if (data.frequencies.empty()) {
        // The last line, where the reader gave up looking (line 1 of an empty file).
        return Fault(std::max<std::size_t>(lineNumber, 1),
                     "no data line (frequency and level) in the file");
    }
    return data;
}

base::Checked<std::string> ReadTextFile(const std::filesystem::path& path) {
    return circuit::ReadInputFile(path, circuit::MostDriverFileBytes, "a driver file");
}

base::Checked<DriverData> ReadDriverFile(const std::filesystem::path& path) {
    // ReadDriverText only views this string, so it must outlive the call; the result holds numbers
    // and no views.
    const base::Checked<std::string> text = ReadTextFile(path);
    if (!text) {
        return base::Checked<DriverData>::Failure(text.error());
    }
    base::Checked<DriverData> data = ReadDriverText(*text);
    if (!data) {
        // "line N: why" becomes "FILE:N: why".
        const std::string& why = data.error();
        return base::Checked<DriverData>::Failure(path.string() + ":" + why.substr(5));
    }
    return data;
}

} // namespace crossover::acoustic
