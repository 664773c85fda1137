// Puts the values that the window shows on the parts of each filter block, as the circuit
// diagram wires them, and checks that the block is the Butterworth stage it is meant to be.

#include "calc/EvaluateSection.h"
#include "tests/support/CaseName.h"

#include <charconv>
#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <numbers>
#include <string>

namespace crossover {
namespace {

// Found by gtest through the cases' own namespace.
using test_support::CaseName;
using test_support::PrintTo;

using Complex = std::complex<double>;

// Where each row's part sits in the block. Every block is one third-order stage around an
// inverting amplifier: three equal series parts from the input to the inverting input, a shunt
// to ground at the first and second nodes, a bridge from the second node to the output, and a
// feedback part from the inverting input to the output.
struct BlockWiring {
    SectionKind kind;
    bool highPass;
    std::string_view series, shuntAtNode1, shuntAtNode2, bridge, feedback; // designator labels
};

const BlockWiring Blocks[] = {
    // U2: C, C, C in series; R2 and R3 to ground; C1 bridge; R1 feedback.
    {SectionKind::High, true, "Etiquette2", "Etiquette9", "Etiquette10", "Etiquette3",
     "Etiquette4"},
    // U4: Cm, Cm, Cm; R6, R7; C5; R5.
    {SectionKind::MidHigh, true, "Etiquette18", "Etiquette21", "Etiquette22", "Etiquette19",
     "Etiquette20"},
    // U5: Rm, Rm, Rm; C7, C8; R8; C6.
    {SectionKind::MidLow, false, "Etiquette13", "Etiquette15", "Etiquette16", "Etiquette17",
     "Etiquette14"},
    // U3: R, R, R; C3, C4; R4; C2.
    {SectionKind::Low, false, "Etiquette27", "Etiquette24", "Etiquette25", "Etiquette26",
     "Etiquette23"},
};

// The admittance of the part whose designator label is given, from the text the user reads.
class PartValues {
public:
    PartValues(SectionKind kind, double frequency)
        : section_(SectionOf(kind)) {
        const std::string text = std::to_string(frequency);
        result_ = EvaluateSection(kind, text);
    }

    Complex Admittance(std::string_view designatorLabel, double hertz) const {
        for (std::size_t i = 0; i < RowsPerSection; ++i) {
            const ComponentRow& row = section_.rows[i];
            if (row.designatorLabel != designatorLabel) {
                continue;
            }
            const double shown = Parse(result_[i].text);
            if (row.unit == Unit::Ohm) {
                return 1.0 / shown;
            }
            return Complex(0, 2 * std::numbers::pi * hertz * shown * 1e-6);
        }
        ADD_FAILURE() << "no row for " << designatorLabel;
        return 0;
    }

private:
    static double Parse(const std::string& text) {
        double value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        EXPECT_EQ(error, std::errc()) << text;
        return value;
    }

    const CrossoverSection& section_;
    SectionResult result_;
};

// Nodal analysis with an ideal amplifier: its inverting input is a virtual ground. Unknowns are
// the first node, the second node and the output; the input is driven with 1 V.
double GainInDecibels(const BlockWiring& block, const PartValues& parts, double hertz) {
    const Complex ys = parts.Admittance(block.series, hertz);
    const Complex y1 = parts.Admittance(block.shuntAtNode1, hertz);
    const Complex y2 = parts.Admittance(block.shuntAtNode2, hertz);
    const Complex yb = parts.Admittance(block.bridge, hertz);
    const Complex yf = parts.Admittance(block.feedback, hertz);
    // node 1:           -(2ys + y1) v1 + ys v2                  = -ys
    // node 2:           ys v1 - (2ys + yb + y2) v2 + yb out     = 0
    // inverting input:  ys v2 + yf out                          = 0
    const Complex out_per_v2 = -ys / yf;
    const Complex v1_per_v2 = ((2.0 * ys + yb + y2) - yb * out_per_v2) / ys;
    const Complex v2 = -ys / (-(2.0 * ys + y1) * v1_per_v2 + ys);
    return 20 * std::log10(std::abs(out_per_v2 * v2));
}

struct ResponseCase {
    const char* name;
    double corner;
};

class FilterResponseTest : public testing::TestWithParam<ResponseCase> {};

TEST_P(FilterResponseTest, EveryBlockIsAThirdOrderButterworthStage) {
    const double f = GetParam().corner;
    for (const BlockWiring& block : Blocks) {
        SCOPED_TRACE(testing::Message() << "section " << static_cast<int>(block.kind));
        const PartValues parts(block.kind, f);
        const double passBand = block.highPass ? 100 * f : f / 100;
        const double octaveBeyond = block.highPass ? f / 2 : 2 * f;
        EXPECT_NEAR(GainInDecibels(block, parts, passBand), 0.0, 0.05);
        EXPECT_NEAR(GainInDecibels(block, parts, f), -3.01, 0.05);
        EXPECT_NEAR(GainInDecibels(block, parts, octaveBeyond), -18.13, 0.2);
    }
}

const ResponseCase ResponseCases[] = {
    {"Hz20", 20}, {"Hz300", 300}, {"Hz1000", 1000}, {"Hz7000", 7000}, {"Hz20000", 20000},
};

INSTANTIATE_TEST_SUITE_P(Corners, FilterResponseTest, testing::ValuesIn(ResponseCases),
                         CaseName<ResponseCase>);

} // namespace
} // namespace crossover
