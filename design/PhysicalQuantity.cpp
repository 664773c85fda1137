/*
 * Turns text such as "25mm" into metres or seconds. Both public readers call one template, giving
 * it their unit table and the message for a missing or unknown unit. The number is parsed first,
 * and whatever follows it must equal a unit name exactly. Failures come back as text in the
 * Checked result, not as exceptions.
 */
#include "design/PhysicalQuantity.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <utility>

namespace crossover::design {
namespace {

using base::Checked;

struct Unit {
    std::string_view name;
    double scale;
};

// Longest names first, so that "ms" is not read as "m" followed by junk.
constexpr std::array<Unit, 3> DistanceUnits{{{"mm", 1e-3}, {"cm", 1e-2}, {"m", 1}}};
constexpr std::array<Unit, 3> TimeUnits{{{"ms", 1e-3}, {"us", 1e-6}, {"s", 1}}};

template <std::size_t N>
Checked<double> Read(std::string_view text, const std::array<Unit, N>& units,
                     std::string_view missingUnit) {
    std::string_view number = text;
    // std::from_chars accepts a leading minus but no plus, so the plus is dropped here.
    if (!number.empty() && number.front() == '+') {
        number.remove_prefix(1);
    }
    double value = 0;
    const auto [stop, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || stop == number.data()) {
        return Checked<double>::Failure(
            error == std::errc::result_out_of_range ? "is out of range" : "is not a number");
    }
    // The rest after the number: for "2.5cm" it is "cm", and 2.5 * 1e-2 gives 0.025.
    const std::string_view unit(stop,
                                static_cast<std::size_t>(number.data() + number.size() - stop));
    if (unit.empty()) {
        return Checked<double>::Failure(std::string(missingUnit));
    }
    for (const Unit& u : units) {
        if (unit == u.name) {
            const double scaled = value * u.scale;
            // from_chars also reads "inf" and "nan"; this check turns them away.
            if (!std::isfinite(scaled)) {
                return Checked<double>::Failure("is out of range");
            }
            return scaled;
        }
    }
    return Checked<double>::Failure(std::string(missingUnit));
}

} // namespace

base::Checked<double> ReadDistance(std::string_view text) {
    return Read(text, DistanceUnits, "needs its unit: mm, cm or m");
}

base::Checked<double> ReadTime(std::string_view text) {
    return Read(text, TimeUnits, "needs its unit: ms, us or s");
}

} // namespace crossover::design
