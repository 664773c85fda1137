#include "parts/StandardSeries.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace crossover::parts {
namespace {

// IEC 60063 in hundredths. E192 and E24 are the two base tables; each coarser series takes
// every second member of the next finer one (E96 of E192, E48 of E96, E12 of E24, E6 of E12).
// E24 keeps its historic values (2.7, 3.0, 3.3 ... 4.7 and 8.2 where 10^(i/24) would round to
// 2.6, 2.9, 3.2 ... 4.6 and 8.3) and E192 its 9.20 (not 9.19).
// clang-format off
constexpr std::array<std::uint16_t, 192> E192{
    100, 101, 102, 104, 105, 106, 107, 109, 110, 111, 113, 114, 115, 117, 118, 120,
    121, 123, 124, 126, 127, 129, 130, 132, 133, 135, 137, 138, 140, 142, 143, 145,
    147, 149, 150, 152, 154, 156, 158, 160, 162, 164, 165, 167, 169, 172, 174, 176,
    178, 180, 182, 184, 187, 189, 191, 193, 196, 198, 200, 203, 205, 208, 210, 213,
    215, 218, 221, 223, 226, 229, 232, 234, 237, 240, 243, 246, 249, 252, 255, 258,
    261, 264, 267, 271, 274, 277, 280, 284, 287, 291, 294, 298, 301, 305, 309, 312,
    316, 320, 324, 328, 332, 336, 340, 344, 348, 352, 357, 361, 365, 370, 374, 379,
    383, 388, 392, 397, 402, 407, 412, 417, 422, 427, 432, 437, 442, 448, 453, 459,
    464, 470, 475, 481, 487, 493, 499, 505, 511, 517, 523, 530, 536, 542, 549, 556,
    562, 569, 576, 583, 590, 597, 604, 612, 619, 626, 634, 642, 649, 657, 665, 673,
    681, 690, 698, 706, 715, 723, 732, 741, 750, 759, 768, 777, 787, 796, 806, 816,
    825, 835, 845, 856, 866, 876, 887, 898, 909, 920, 931, 942, 953, 965, 976, 988,
};
constexpr std::array<std::uint16_t, 24> E24{
    100, 110, 120, 130, 150, 160, 180, 200, 220, 240, 270, 300,
    330, 360, 390, 430, 470, 510, 560, 620, 680, 750, 820, 910,
};
// clang-format on

// In the order of Series. Each series has twice the members of the one before, its steps half
// as wide in ratio, and the grades shrink with them.
constexpr std::array<double, 6> Grades{0.20, 0.10, 0.05, 0.02, 0.01, 0.005};

constexpr bool GradesShrink() {
    for (std::size_t i = 1; i < Grades.size(); ++i) {
        if (!(Grades[i] < Grades[i - 1])) {
            return false;
        }
    }
    return true;
}
static_assert(Grades.size() == AllSeries.size() && GradesShrink(),
              "one grade a series, finer for each finer series");

template <std::size_t N>
constexpr std::array<std::uint16_t, N / 2> EverySecond(const std::array<std::uint16_t, N>& finer) {
    std::array<std::uint16_t, N / 2> coarser{};
    for (std::size_t i = 0; i < coarser.size(); ++i) {
        coarser[i] = finer[2 * i];
    }
    return coarser;
}

constexpr auto E96 = EverySecond(E192);
constexpr auto E48 = EverySecond(E96);
constexpr auto E12 = EverySecond(E24);
constexpr auto E6 = EverySecond(E12);

template <std::size_t N> constexpr bool OneDecadeAscending(const std::array<std::uint16_t, N>& t) {
    if (t.front() != 100 || t.back() >= 1000) {
        return false;
    }
    for (std::size_t i = 1; i < N; ++i) {
        if (t[i] <= t[i - 1]) {
            return false;
        }
    }
    return true;
}
static_assert(OneDecadeAscending(E192) && OneDecadeAscending(E96) && OneDecadeAscending(E48) &&
              OneDecadeAscending(E24) && OneDecadeAscending(E12) && OneDecadeAscending(E6));
static_assert(E96.size() == 96 && E48.size() == 48 && E12.size() == 12 && E6.size() == 6);
static_assert(E96[95] == 976 && E48[47] == 953 && E12[11] == 820 && E6[5] == 680);

constexpr double RelativeMatch = 1e-9;

// 10^exponent as the double nearest to it, for the exponents that component values reach.
double PowerOfTen(int exponent) {
    double power = 1.0;
    for (int i = 0; i < std::abs(exponent); ++i) {
        power *= 10.0;
    }
    return power;
}

// hundredths * 10^decade, rounded once: a member such as 4.7e-9 comes out as the double
// nearest to 4.7e-9, exactly as the literal would.
double Scaled(unsigned hundredths, int decade) {
    const int exponent = decade - 2;
    return exponent >= 0 ? hundredths * PowerOfTen(exponent) : hundredths / PowerOfTen(-exponent);
}

} // namespace

std::string_view NameOf(Series series) {
    constexpr std::array<std::string_view, 6> names{"E6", "E12", "E24", "E48", "E96", "E192"};
    return names[static_cast<std::size_t>(series)];
}

base::Checked<Series> ParseSeries(std::string_view name) {
    for (const Series series : AllSeries) {
        const std::string_view known = NameOf(series);
        const bool same =
            std::equal(known.begin(), known.end(), name.begin(), name.end(), [](char a, char b) {
                return std::toupper(static_cast<unsigned char>(a)) ==
                       std::toupper(static_cast<unsigned char>(b));
            });
        if (same) {
            return series;
        }
    }
    return base::Checked<Series>::Failure("no such series: \"" + std::string(name) +
                                          "\" (E6, E12, E24, E48, E96 or E192)");
}

std::span<const std::uint16_t> MantissasOf(Series series) {
    switch (series) {
    case Series::E6:
        return E6;
    case Series::E12:
        return E12;
    case Series::E24:
        return E24;
    case Series::E48:
        return E48;
    case Series::E96:
        return E96;
    case Series::E192:
        break;
    }
    return E192;
}

Neighbours NeighboursOf(Series series, double value) {
    const auto members = MantissasOf(series);
    int decade = static_cast<int>(std::floor(std::log10(value)));
    // log10 may land one decade off next to a power of ten; the scaled members decide.
    if (value < Scaled(100, decade) * (1 - RelativeMatch)) {
        --decade;
    } else if (value >= Scaled(100, decade + 1) * (1 - RelativeMatch)) {
        ++decade;
    }
    // The first member of the decade at or above the value, allowing for rounding.
    const auto above = std::find_if(members.begin(), members.end(), [&](std::uint16_t m) {
        return Scaled(m, decade) >= value * (1 - RelativeMatch);
    });
    const double aboveValue =
        above == members.end() ? Scaled(100, decade + 1) : Scaled(*above, decade);
    if (std::abs(aboveValue - value) <= RelativeMatch * value) {
        return {aboveValue, aboveValue};
    }
    const double belowValue = above == members.begin() ? Scaled(members.back(), decade - 1)
                                                       : Scaled(*(above - 1), decade);
    return {belowValue, aboveValue};
}

double NearestMember(Series series, double value) {
    const Neighbours n = NeighboursOf(series, value);
    return value / n.below <= n.above / value ? n.below : n.above;
}

bool IsMember(Series series, double value) {
    if (!(value > 0) || !std::isfinite(value)) {
        return false;
    }
    const Neighbours n = NeighboursOf(series, value);
    return n.below == n.above;
}

double ToleranceOf(Series series) {
    return Grades[static_cast<std::size_t>(series)];
}

Series SeriesHolding(Series asked, double value) {
    if (IsMember(asked, value)) {
        return asked;
    }
    for (const Series series : AllSeries) {
        if (IsMember(series, value)) {
            return series;
        }
    }
    return asked;
}

} // namespace crossover::parts
