// Each filter block alone, driven at its first series part with an ideal op-amp, must be the
// third-order Butterworth section that its values are computed for: an inverting stage whose
// transfer function is -1 / B(s) for a low-pass and -s^3 / B(s) for a high-pass, with
// B(s) = (s + 1)(s^2 + s + 1) and s normalised to the corner.

#include "circuit/BlockTopology.h"
#include "tests/support/BlockAnalysis.h"
#include "tests/support/CaseName.h"

#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <numbers>

namespace crossover::circuit {
namespace {

using test_support::CaseName;
using test_support::PrintTo;

// The ideal section, written from the Butterworth polynomial of order three.
Complex IdealSection(bool highPass, double frequency, double corner) {
    const Complex s = highPass ? Complex(0, -corner / frequency) : Complex(0, frequency / corner);
    const Complex butterworth = (s + 1.0) * (s * s + s + 1.0);
    // A high-pass is the low-pass with s -> 1/s: s^3 / B(s) in f / fc, i.e. 1 / B(fc / (j f)).
    return -1.0 / butterworth;
}

double Decibels(Complex value) {
    return 20 * std::log10(std::abs(value));
}

double PhaseDifferenceDegrees(Complex a, Complex b) {
    return std::abs(std::arg(a / b)) * 180 / std::numbers::pi;
}

struct BlockCase {
    const char* name;
    double corner;
    ValuePrecision precision;
};

class BlockPhysicsTest : public testing::TestWithParam<BlockCase> {};

TEST_P(BlockPhysicsTest, EveryBlockIsItsButterworthSectionADecadeEitherSide) {
    const BlockCase& c = GetParam();
    const PartValues values = NominalValues({c.corner, c.corner, c.corner, c.corner}, c.precision);
    constexpr int pointsPerDecade = 50;
    for (const calc::SectionKind section : {calc::SectionKind::High, calc::SectionKind::MidHigh,
                                            calc::SectionKind::MidLow, calc::SectionKind::Low}) {
        SCOPED_TRACE(testing::Message() << "section " << static_cast<int>(section));
        const bool highPass = IsHighPass(section);
        double worstDb = 0, worstDegrees = 0;
        for (int i = -pointsPerDecade; i <= pointsPerDecade; ++i) {
            const double f = c.corner * std::pow(10.0, static_cast<double>(i) / pointsPerDecade);
            const Complex block =
                test_support::BlockResponseAt(section, values, OpAmpModel::Ideal, f);
            const Complex ideal = IdealSection(highPass, f, c.corner);
            worstDb = std::max(worstDb, std::abs(Decibels(block) - Decibels(ideal)));
            worstDegrees = std::max(worstDegrees, PhaseDifferenceDegrees(block, ideal));
        }
        EXPECT_LT(worstDb, 0.005);
        // The phase follows the magnitude: 0.005 dB is 0.06 % in magnitude, about 0.03 degrees.
        EXPECT_LT(worstDegrees, 0.05);
    }
}

const BlockCase BlockCases[] = {
    {"Displayed20Hz", 20, ValuePrecision::Displayed},
    {"Displayed300Hz", 300, ValuePrecision::Displayed},
    {"Displayed1kHz", 1000, ValuePrecision::Displayed},
    {"Displayed7kHz", 7000, ValuePrecision::Displayed},
    {"Displayed20kHz", 20000, ValuePrecision::Displayed},
    {"Displayed333_3Hz", 333.3, ValuePrecision::Displayed},
    {"Exact20Hz", 20, ValuePrecision::Exact},
    {"Exact1kHz", 1000, ValuePrecision::Exact},
    {"Exact20kHz", 20000, ValuePrecision::Exact},
};

INSTANTIATE_TEST_SUITE_P(Corners, BlockPhysicsTest, testing::ValuesIn(BlockCases),
                         CaseName<BlockCase>);

} // namespace
} // namespace crossover::circuit
