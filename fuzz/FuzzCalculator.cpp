// Any box text must evaluate without a crash, a hang or undefined behaviour, and every text that
// the calculator writes must stand for the value it shows: read back as a number, it lies within
// the rounding that the rendering allows of the single-precision value. The same bytes, read as
// a single followed by a pattern, check the rendering of any value through any pattern.

#include "calc/Calculator.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

bool SameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}
bool SameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// The '#' after the point are the places the rendering rounds to; a pattern without a point
// has none.
int PlacesOf(std::string_view pattern) {
    const auto point = pattern.find('.');
    int places = 0;
    if (point != std::string_view::npos) {
        for (const char c : pattern.substr(point + 1)) {
            places += c == '#' ? 1 : 0;
        }
    }
    return places;
}

// The decimal exponent of the value's leading digit once rounded to 7 significant digits, as
// the standard library's correctly rounded conversion writes it.
int SevenDigitExponent(float magnitude) {
    char text[32];
    const auto written =
        std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, 6);
    const std::string_view scientific(text, static_cast<std::size_t>(written.ptr - text));
    std::string_view exponentText = scientific.substr(scientific.find('e') + 1);
    if (exponentText.front() == '+') {
        exponentText.remove_prefix(1);
    }
    int exponent = 0;
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    return exponent;
}

// The rendering rounds twice: to 7 significant digits, then to the pattern's places. The second
// rounding changes nothing when the 7-digit form has no more places than the pattern.
double AllowedError(float value, int places) {
    const int lastSignificant = SevenDigitExponent(std::fabs(value)) - 6;
    const double sevenDigitHalf = 0.5 * std::pow(10.0, lastSignificant);
    const double placeHalf = lastSignificant < -places ? 0.5 * std::pow(10.0, -places) : 0.0;
    // Room for the double arithmetic of this check itself, far below any wrong digit.
    const double slack = 1e-12 * std::fabs(value);
    return sevenDigitHalf + placeHalf + slack;
}

// A rendered text: an optional '-', integer digits without a leading zero, the separator once,
// at most `places` fractional digits without a trailing zero. Read back, it must lie within the
// rounding of the value, and carry a sign exactly when the value is negative and shows a digit.
void RequireStandsFor(float value, std::string_view shown, int places, std::string_view separator) {
    if (!std::isfinite(value)) {
        Require(shown == "overflow");
        return;
    }
    const bool minus = !shown.empty() && shown.front() == '-';
    std::string_view rest = shown.substr(minus ? 1 : 0);
    const auto point = rest.find(separator);
    Require(point != std::string_view::npos);
    const std::string_view whole = rest.substr(0, point);
    const std::string_view fraction = rest.substr(point + separator.size());
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    for (const std::string_view part : {whole, fraction}) {
        for (const char c : part) {
            Require(isDigit(c));
        }
    }
    Require(whole.empty() || whole.front() != '0');
    Require(fraction.empty() || fraction.back() != '0');
    Require(fraction.size() <= static_cast<std::size_t>(places));

    std::string number = "0";
    number.append(whole).append(".").append(fraction);
    double magnitude = 0;
    const auto read = std::from_chars(number.data(), number.data() + number.size(), magnitude);
    Require(read.ec == std::errc{} && read.ptr == number.data() + number.size());

    Require(minus == (value < 0 && magnitude != 0));
    const double readBack = minus ? -magnitude : magnitude;
    Require(std::fabs(readBack - static_cast<double>(value)) <= AllowedError(value, places));
}

std::string WithSeparatorReplaced(std::string text, char separator) {
    for (char& c : text) {
        c = c == '.' ? separator : c;
    }
    return text;
}

// The text with a blank before every character and at the end, the three kinds of blank in turn.
std::string WithBlanksEverywhere(std::string_view text) {
    constexpr std::string_view Blanks = " \t\n";
    std::string spaced;
    for (std::size_t i = 0; i < text.size(); ++i) {
        spaced.push_back(Blanks[i % Blanks.size()]);
        spaced.push_back(text[i]);
    }
    spaced.push_back(' ');
    return spaced;
}

void CheckSection(crossover::calc::SectionKind kind, std::string_view text, std::string_view spaced,
                  double frequency) {
    const crossover::calc::CrossoverSection& section = crossover::calc::SectionOf(kind);
    const crossover::calc::SectionResult result = crossover::calc::EvaluateSection(kind, text);
    const crossover::calc::SectionResult again = crossover::calc::EvaluateSection(kind, text);
    const crossover::calc::SectionResult withComma =
        crossover::calc::EvaluateSection(kind, text, ",");
    const crossover::calc::SectionResult withBlanks =
        crossover::calc::EvaluateSection(kind, spaced);
    for (std::size_t i = 0; i < crossover::calc::RowsPerSection; ++i) {
        const auto& [value, shown] = result[i];
        Require(!std::isnan(value) && value >= 0);
        Require(frequency > 0 || value == 0);
        RequireStandsFor(value, shown, PlacesOf(section.rows[i].pattern), ".");
        Require(SameBits(again[i].value, value) && again[i].text == shown);
        Require(SameBits(withBlanks[i].value, value) && withBlanks[i].text == shown);
        Require(withComma[i].text == WithSeparatorReplaced(shown, ','));
    }
}

void CheckRendering(float value, std::string_view pattern) {
    const int places = PlacesOf(pattern);
    const std::string point = crossover::calc::FormatWithPattern(value, pattern, ".");
    RequireStandsFor(value, point, places, ".");
    Require(crossover::calc::FormatWithPattern(value, pattern, ".") == point);
    const std::string comma = crossover::calc::FormatWithPattern(value, pattern, ",");
    RequireStandsFor(value, comma, places, ",");
    Require(comma == WithSeparatorReplaced(point, ','));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const double frequency = crossover::calc::ReadFrequency(text);
    Require(!std::isnan(frequency));
    Require(SameBits(crossover::calc::ReadFrequency(text), frequency));
    const std::string spaced = WithBlanksEverywhere(text);
    Require(SameBits(crossover::calc::ReadFrequency(spaced), frequency));
    for (const crossover::calc::CrossoverSection& section : crossover::calc::SectionTable()) {
        CheckSection(section.kind, text, spaced, frequency);
    }
    if (size >= sizeof(float)) {
        float value = 0;
        std::memcpy(&value, data, sizeof value);
        CheckRendering(value, text.substr(sizeof value));
    }
    return 0;
}
