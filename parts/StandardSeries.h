#pragma once

#include "base/Checked.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace crossover::parts {

// The preferred-number series of IEC 60063 in which resistors and capacitors are sold.
enum class Series : std::uint8_t { E6, E12, E24, E48, E96, E192 };

inline constexpr std::array<Series, 6> AllSeries{Series::E6,  Series::E12, Series::E24,
                                                 Series::E48, Series::E96, Series::E192};

// "E6" .. "E192".
std::string_view NameOf(Series series);

// The series of a name such as "E12" (case ignored); a one-line reason for any other text.
base::Checked<Series> ParseSeries(std::string_view name);

// The members of one decade, [1, 10), in hundredths: 100, 150, 220, ... for E6. E6 to E24 have
// two significant digits, E48 to E192 three.
std::span<const std::uint16_t> MantissasOf(Series series);

// The members next to a value: the greatest at or below it and the least at or above it, over
// all decades. Both are the value's own member when it is one (to a relative 1e-9, so that a
// value computed as 9.76e3 or 4.7e-9 counts as the member it spells).
struct Neighbours {
    double below;
    double above;
};

// value must be positive and finite.
Neighbours NeighboursOf(Series series, double value);

// The member nearest to value, in ratio; the lower one on a tie.
double NearestMember(Series series, double value);

bool IsMember(Series series, double value);

// The series a part of that value is bought from when asked for from asked: asked itself when it
// holds the value, else the coarsest series that does (a fixed part of the circuit, such as a
// 3 pF capacitor beside E12 ones); asked when none does.
Series SeriesHolding(Series asked, double value);

// The tolerance that parts of a series are sold with, as a fraction, the grade that IEC 60063
// pairs with each series: E6 20 %, E12 10 %, E24 5 %, E48 2 %, E96 1 %, E192 0.5 %.
double ToleranceOf(Series series);

} // namespace crossover::parts
