// What a crossover can be built of: a frequency that is not positive and finite, or a corner
// whose parts would leave the range every series lies within, fails in one line naming it; an
// ordinary design passes with no message.

#include "circuit/CircuitLimits.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace crossover::circuit {
namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();

TEST(CircuitLimits, FrequenciesThatAreNotPositiveAndFiniteAreNamed) {
    struct Case {
        double frequency;
        const char* shown;
    };
    for (const Case c :
         {Case{0, "0"}, Case{-1, "-1"}, Case{-Infinity, "-inf"}, Case{Infinity, "inf"},
          Case{std::numeric_limits<double>::quiet_NaN(), "nan"}}) {
        const std::vector<double> frequencies{20, c.frequency, 20000};
        const base::Checked<void> checked = CheckFrequencies(frequencies);
        ASSERT_FALSE(checked) << c.shown;
        EXPECT_EQ(checked.error(),
                  std::string("every frequency must be a positive number, not ") + c.shown);
    }
    const std::vector<double> audible{20, 1000, std::numeric_limits<double>::max()};
    EXPECT_TRUE(CheckFrequencies(audible));
    EXPECT_EQ(CheckFrequencies(audible).error(), "");
}

TEST(CircuitLimits, OrdinaryCornersGiveBuildableParts) {
    const SectionFrequencies corners{3000, 3000, 300, 300};
    const base::Checked<void> checked = CheckValues(NominalValues(corners), corners);
    EXPECT_TRUE(checked) << checked.error();
}

// A capacitor's or resistor's value goes as the inverse of its corner: one far below the audio
// band puts a part of that corner's own section beyond 1e30, and the message names both.
TEST(CircuitLimits, APartBeyondTheSeriesRangeIsNamedWithItsCorner) {
    const SectionFrequencies corners{3000, 3000, 300, 1e-300};
    const base::Checked<void> checked = CheckValues(NominalValues(corners), corners);
    ASSERT_FALSE(checked);
    const std::string& error = checked.error();
    const std::string rule =
        " at 1e-300 Hz: every frequency must give part values from 1e-30 to 1e30 ohms or farads";
    EXPECT_TRUE(error.ends_with(rule)) << error;
    const std::string named = error.substr(0, error.find(" would be "));
    bool ofTheLowSection = false;
    for (PartIndex part = 0; part < PartCount; ++part) {
        if (DesignatorOf(part) == named) {
            ofTheLowSection = Netlist[part].source.form == ValueSource::Form::SectionRow &&
                              Netlist[part].source.section == calc::SectionKind::Low;
        }
    }
    EXPECT_TRUE(ofTheLowSection) << error;
}

// A corner that is no frequency at all is refused as one, before any part is looked at.
TEST(CircuitLimits, ValuesOfAnImpossibleCornerFailOnTheCorner) {
    const SectionFrequencies corners{3000, -3000, 300, 300};
    const base::Checked<void> checked = CheckValues(NominalValues(corners), corners);
    ASSERT_FALSE(checked);
    EXPECT_EQ(checked.error(), "every frequency must be a positive number, not -3000");
}

} // namespace
} // namespace crossover::circuit
