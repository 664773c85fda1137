// The standard series against IEC 60063's own members, its rule 10^(i/N) with the historic
// exceptions, and the nesting of the series; neighbours across the edges of decades.

#include "parts/StandardSeries.h"

#include "tests/support/CaseName.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string_view>

namespace crossover::parts {
namespace {

using test_support::CaseName;
using test_support::PrintTo;

// One value asked of one series, with the answer IsMember must give. Values are plain SI numbers,
// so 4.7 nF is 4.7e-9.
struct MembershipCase {
    std::string_view name;
    Series series;
    double value;
    bool member;
};

// Values as a builder writes them: 4.7 nF, 16.2 kOhm, ...
const MembershipCase MembershipCases[] = {
    {"E6_4n7", Series::E6, 4.7e-9, true},
    {"E6_has_no_3n9", Series::E6, 3.9e-9, false},
    {"E6_100k", Series::E6, 100e3, true},
    {"E12_3n9", Series::E12, 3.9e-9, true},
    {"E12_has_no_1n6", Series::E12, 1.6e-9, false},
    {"E12_820p", Series::E12, 820e-12, true},
    {"E24_2k7_not_2k6", Series::E24, 2.7e3, true},
    {"E24_has_no_2k6", Series::E24, 2.6e3, false},
    {"E24_3k0", Series::E24, 3.0e3, true},
    {"E24_has_no_2k9", Series::E24, 2.9e3, false},
    {"E24_8k2_not_8k3", Series::E24, 8.2e3, true},
    {"E24_9k1", Series::E24, 9.1e3, true},
    {"E48_1k21", Series::E48, 1.21e3, true},
    {"E48_has_no_1k24", Series::E48, 1.24e3, false},
    {"E96_1k24", Series::E96, 1.24e3, true},
    {"E96_16k2", Series::E96, 16.2e3, true},
    {"E96_9k76", Series::E96, 9.76e3, true},
    {"E96_has_no_9k88", Series::E96, 9.88e3, false},
    {"E96_has_no_1k5_of_E24_1k6", Series::E96, 1.6e3, false},
    {"E192_9k20_not_9k19", Series::E192, 9.20e3, true},
    {"E192_has_no_9k19", Series::E192, 9.19e3, false},
    {"E192_9k88", Series::E192, 9.88e3, true},
    {"E192_0r101", Series::E192, 0.101, true},
    {"E192_has_no_1M0_plus_half_step", Series::E192, 1.005e6, false},
    {"E12_a_computed_4n7", Series::E12, 47.0 * 1e-10, true},
    {"E96_a_computed_9k76", Series::E96, 0.976 * 1e4, true},
};

class Membership : public testing::TestWithParam<MembershipCase> {};

// The computed entries matter as much as the literal ones. 47.0 * 1e-10 may differ from 4.7e-9 in
// its last bits and must still count as a member, while 1.005e6, halfway between the E192 members
// 1.00 and 1.01, must not. IsMember therefore has to forgive rounding error but nothing near a
// half step.
TEST_P(Membership, MatchesTheStandard) {
    const MembershipCase& c = GetParam();
    EXPECT_EQ(IsMember(c.series, c.value), c.member);
}

INSTANTIATE_TEST_SUITE_P(Series, Membership, testing::ValuesIn(MembershipCases),
                         CaseName<MembershipCase>);

// A value with the members expected on either side of it. For a value that is itself a member,
// below and above are both that member.
struct NeighbourCase {
    std::string_view name;
    Series series;
    double value, below, above;
};

const NeighbourCase NeighbourCases[] = {
    {"E96_between_9k76_and_10k", Series::E96, 9.9e3, 9.76e3, 10e3},
    {"E96_just_above_10k", Series::E96, 10.01e3, 10e3, 10.2e3},
    {"E96_just_below_10k", Series::E96, 9.999e3, 9.76e3, 10e3},
    {"E96_exactly_10k", Series::E96, 10e3, 10e3, 10e3},
    {"E96_exactly_9k76", Series::E96, 9.76e3, 9.76e3, 9.76e3},
    {"E96_a_hair_under_10k_is_10k", Series::E96, 10e3 * (1 - 1e-12), 10e3, 10e3},
    {"E12_between_8n2_and_10n", Series::E12, 9e-9, 8.2e-9, 10e-9},
    {"E12_between_1n_and_1n2", Series::E12, 1.1e-9, 1e-9, 1.2e-9},
    {"E6_below_1u_from_680n", Series::E6, 0.9e-6, 680e-9, 1e-6},
    {"E24_2k7_to_3k0", Series::E24, 2.8e3, 2.7e3, 3.0e3},
    {"E24_3k0_to_3k3", Series::E24, 3.1e3, 3.0e3, 3.3e3},
    {"E192_9k88_to_10k", Series::E192, 9.95e3, 9.88e3, 10e3},
    {"E192_1M00_to_1M01", Series::E192, 1.005e6, 1e6, 1.01e6},
    {"E12_picofarads", Series::E12, 3.5e-12, 3.3e-12, 3.9e-12},
    {"E96_megaohms", Series::E96, 25.9e6, 25.5e6, 26.1e6},
};

class Neighbour : public testing::TestWithParam<NeighbourCase> {};

// EXPECT_DOUBLE_EQ allows only four units in the last place, so the answer has to be the member
// and not the input handed back. 10e3 * (1 - 1e-12) lies 1e-8 under 10e3, thousands of such units
// away, and still has to give 10e3 on both sides, not 9.76e3 below.
TEST_P(Neighbour, BracketsTheValue) {
    const NeighbourCase& c = GetParam();
    const Neighbours n = NeighboursOf(c.series, c.value);
    EXPECT_DOUBLE_EQ(n.below, c.below);
    EXPECT_DOUBLE_EQ(n.above, c.above);
    // Feeding both neighbours back to IsMember keeps the two functions in agreement about the
    // series, also where the upper one belongs to the next decade, as 10e3 does for 9.9e3.
    EXPECT_TRUE(IsMember(c.series, n.below));
    EXPECT_TRUE(IsMember(c.series, n.above));
}

INSTANTIATE_TEST_SUITE_P(Series, Neighbour, testing::ValuesIn(NeighbourCases),
                         CaseName<NeighbourCase>);

// IEC 60063 defines member i of EN as 10^(i/N) rounded to 2 (up to E24) or 3 significant digits;
// E24, and with it E12 and E6, keeps eight older values, and E192 one.
TEST(SeriesRule, EveryMemberIsTheRoundedPowerOfTenOrAKnownException) {
    // Mantissas are whole numbers from 100 up to but not including 1000, also in the two-digit
    // series, so 2.7 stands here as 270.
    const std::uint16_t twoDigitExceptions[] = {270, 300, 330, 360, 390, 430, 470, 820};
    const std::uint16_t threeDigitExceptions[] = {920};
    for (const Series series : AllSeries) {
        const auto members = MantissasOf(series);
        const std::size_t n = members.size();
        // The number of members in a decade is the N of the rule, and it also decides the
        // rounding: 6, 12 and 24 members use two digits, 48 and more use three.
        const bool twoDigits = n <= 24;
        // The two arrays differ in length and so in type; spans give both branches of the choice
        // one type. They only view the arrays, which live until the test ends.
        const std::span<const std::uint16_t> exceptions =
            twoDigits ? std::span<const std::uint16_t>(twoDigitExceptions)
                      : std::span<const std::uint16_t>(threeDigitExceptions);
        for (std::size_t i = 0; i < n; ++i) {
            // The cast keeps i / n from being an integer division, which would give 0 for every
            // member. For i = 10 in E24, 10^(10/24) * 100 is about 261.0, which rounds to 260 at
            // two digits, while the series holds 270. For i = 185 in E192 it is about 919.5 before
            // rounding error is considered closely, just under the half, so the rule gives 919
            // where the series holds 920.
            const double exact = std::pow(10.0, static_cast<double>(i) / n) * 100;
            const double rounded = twoDigits ? 10 * std::round(exact / 10) : std::round(exact);
            const bool isException =
                std::find(exceptions.begin(), exceptions.end(), members[i]) != exceptions.end();
            // A listed exception must really differ from the rule, so the lists cannot hide a
            // value that the rule would give anyway. An exception that a series does not contain,
            // such as 270 in E6, is simply never met.
            if (isException) {
                EXPECT_NE(members[i], rounded) << NameOf(series) << " " << members[i];
            } else {
                EXPECT_EQ(members[i], rounded) << NameOf(series) << " member " << i;
            }
        }
    }
}

// Each series holds every second member of the next finer one, so a coarse value is always
// available in a finer series (E6 in E12 in E24; E48 in E96 in E192).
TEST(SeriesRule, CoarserSeriesAreInsideFinerOnes) {
    // E24 and E48 are not paired: they are rounded to different numbers of digits, and E24's 1.6
    // is no member of E96.
    const std::pair<Series, Series> nested[] = {{Series::E6, Series::E12},
                                                {Series::E12, Series::E24},
                                                {Series::E48, Series::E96},
                                                {Series::E96, Series::E192}};
    for (const auto& [coarse, fine] : nested) {
        const auto c = MantissasOf(coarse);
        const auto f = MantissasOf(fine);
        // This has to stop the test when it fails, because the loop below reads f[2 * i] up to
        // twice the coarse size.
        ASSERT_EQ(2 * c.size(), f.size());
        for (std::size_t i = 0; i < c.size(); ++i) {
            EXPECT_EQ(c[i], f[2 * i]) << NameOf(coarse) << " in " << NameOf(fine);
            // The line above compares the tables; this one goes through the lookup with a real
            // value. A mantissa of 470 becomes 4700.0, so a member is also tried outside the range
            // in which the mantissas are stored.
            EXPECT_TRUE(IsMember(fine, c[i] * 10.0)) << NameOf(fine);
        }
    }
}

// Sweeps each series through twenty decades, from 1e-12 to just under 1e8, to catch a decade that
// is picked wrongly because of rounding in the logarithm or the power.
TEST(SeriesRule, NeighboursOfEveryMemberInManyDecadesAreItself) {
    for (const Series series : AllSeries) {
        for (int decade = -12; decade <= 7; ++decade) {
            for (const std::uint16_t m : MantissasOf(series)) {
                // A mantissa of 100 means 1.00, hence the 2 taken off the exponent: 470 in decade
                // -12 gives 4.7e-12.
                const double value = m * std::pow(10.0, decade - 2);
                const Neighbours n = NeighboursOf(series, value);
                // The value is built here with pow and may differ in its last bits from the one
                // the function builds, so it is compared within a relative 1e-12. The two
                // neighbours are compared exactly, since for a member both must be the same
                // number.
                EXPECT_NEAR(n.below, value, value * 1e-12) << NameOf(series) << " " << value;
                EXPECT_EQ(n.below, n.above) << NameOf(series) << " " << value;
            }
        }
    }
}

// When ok is false the series is only a filler and is not compared.
struct ParseCase {
    std::string_view name;
    std::string_view text;
    bool ok;
    Series series;
};

const ParseCase ParseCases[] = {
    {"E6", "E6", true, Series::E6},
    {"E12", "E12", true, Series::E12},
    {"lower_case_e96", "e96", true, Series::E96},
    {"E192", "E192", true, Series::E192},
    {"no_E3", "E3", false, Series::E6},
    {"no_E12_with_space", "E12 ", false, Series::E6},
    {"empty", "", false, Series::E6},
    {"prefix_only", "E", false, Series::E6},
    {"longer_than_any", "E1920", false, Series::E6},
};

class Parse : public testing::TestWithParam<ParseCase> {};

// The first check must stop the test on a mismatch, since what follows reads either the value or
// the error, depending on ok. The table asks for a lower-case e to be accepted, but for a trailing
// space to be refused and not trimmed.
TEST_P(Parse, NamesASeriesOrSaysWhyNot) {
    const ParseCase& c = GetParam();
    const auto parsed = ParseSeries(c.text);
    ASSERT_EQ(parsed.ok(), c.ok);
    if (c.ok) {
        EXPECT_EQ(*parsed, c.series);
    } else {
        EXPECT_NE(parsed.error().find("no such series"), std::string::npos);
        // The reason has to fit on one line, whatever text was given.
        EXPECT_EQ(parsed.error().find('\n'), std::string::npos);
    }
}

// The round trip runs over AllSeries, so it also reaches E24 and E48, which the table leaves out.
// The parameterised cases run under the suite name Series/Parse, which keeps this plain test apart
// from the fixture of the same name.
TEST(Parse, EveryNameReadsBackAsItsSeries) {
    for (const Series series : AllSeries) {
        const auto parsed = ParseSeries(NameOf(series));
        ASSERT_TRUE(parsed.ok()) << NameOf(series);
        EXPECT_EQ(*parsed, series);
    }
}

INSTANTIATE_TEST_SUITE_P(Series, Parse, testing::ValuesIn(ParseCases), CaseName<ParseCase>);

struct GradeCase {
    const char* name;
    Series series;
    double percent; // the tolerance IEC 60063 pairs with the series
};

const GradeCase GradeCases[] = {
    {"E6", Series::E6, 20},  {"E12", Series::E12, 10}, {"E24", Series::E24, 5},
    {"E48", Series::E48, 2}, {"E96", Series::E96, 1},  {"E192", Series::E192, 0.5},
};

class Grade : public testing::TestWithParam<GradeCase> {};

// ToleranceOf gives a fraction, 0.05 for E24, while the table holds percent. Multiplying by 100
// may leave a rounding error, so the comparison allows for one.
TEST_P(Grade, IsTheToleranceTheSeriesIsSoldWith) {
    EXPECT_DOUBLE_EQ(100 * ToleranceOf(GetParam().series), GetParam().percent);
}

INSTANTIATE_TEST_SUITE_P(Series, Grade, testing::ValuesIn(GradeCases), CaseName<GradeCase>);

} // namespace
} // namespace crossover::parts
