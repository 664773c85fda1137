// The noise analysis against closed forms: the thermal noise of one resistor, the source's,
// sqrt(4kTR) referred to each output through the crossover's own response; the coherent sum of
// the outputs; the A-weighting against the table of IEC 61672.

#include "noise/NoiseAnalysis.h"

#include "circuit/CrossoverAnalysis.h"
#include "circuit/CrossoverTransfer.h"
#include "circuit/OutputPaths.h"
#include "noise/Headroom.h"
#include "noise/SparseLu.h"
#include "tests/support/CaseName.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace crossover::noise {
namespace {

using circuit::OpAmpModel;

const circuit::PartValues Ordinary =
    circuit::NominalValues({3000, 300, 3000, 300}, circuit::ValuePrecision::Displayed);

// 1 kOhm at 300 K: sqrt(4 * 1.380649e-23 J/K * 300 K * 1000 ohm) = 4.0703 nV/sqrt(Hz).
constexpr double OneKilohmNanovolts = 4.0703;

std::size_t SourceImpedanceIndex() {
    for (std::size_t s = 0; s < NoiseSourceCount; ++s) {
        if (NoiseSources[s].mechanism == Mechanism::SourceImpedance) {
            return s;
        }
    }
    return NoiseSourceCount;
}

// The source's 1 kOhm drives the input stage, whose input resistance is RIN (100 kOhm into the
// virtual ground of an ideal op-amp): its noise, 4.07 nV/sqrt(Hz), reaches each output through
// the divider RIN / (RIN + 1k) and the crossover's response. At the sum, its contributions to
// the three outputs add as voltages, not as powers.
// The sparse elimination against Eigen's dense LU with partial pivoting on the circuit's own
// nodal matrices: the forward solve and the transposed one for each output, within rounding,
// over the band and beyond, for both op-amp models, a wide design and a source impedance.
TEST(SparseLu, SolvesTheNodalSystemAsTheDenseLuDoes) {
    using Matrix = SparseLu<circuit::CrossoverUnknowns>::Matrix;
    using Vector = SparseLu<circuit::CrossoverUnknowns>::Vector;
    const circuit::PartValues wide =
        circuit::NominalValues({8000, 80, 500, 5000}, circuit::ValuePrecision::Displayed);
    for (const OpAmpModel model : {OpAmpModel::Ideal, OpAmpModel::SinglePole}) {
        for (const circuit::PartValues& values : {Ordinary, wide}) {
            const circuit::CrossoverAnalysis analysis(values, model);
            const auto& system = analysis.System();
            for (const double f : {1.0, 20.0, 300.0, 3e3, 20e3, 1e6}) {
                Matrix matrix = system.MatrixAt(f);
                matrix(system.SourceRow(), system.SourceRow()) -= 600.0;
                const SparseLu<circuit::CrossoverUnknowns> sparse(matrix);
                const Eigen::PartialPivLU<Matrix> dense(matrix);
                const Vector x = sparse.Solve(system.Excitation());
                const Vector expected = dense.solve(system.Excitation());
                EXPECT_LE((x - expected).norm(), 1e-12 * expected.norm()) << f << " Hz";
                for (const circuit::Node node : circuit::OutputNodes) {
                    Vector unit = Vector::Zero();
                    unit(system.IndexOf(node)) = 1;
                    const Vector y = sparse.SolveTransposed(unit);
                    const Vector yExpected = dense.transpose().solve(unit);
                    EXPECT_LE((y - yExpected).norm(), 1e-12 * yExpected.norm()) << f << " Hz";
                }
            }
        }
    }
}

TEST(NoiseAnalysis, OneResistorAtTheSourceIsSqrt4kTR) {
    const double sourceOhms = 1e3, rin = 100e3;
    const NoiseAnalysis noise(Ordinary, OpAmpModel::Ideal, {{0, 0, 0}, sourceOhms});
    const circuit::CrossoverAnalysis ac(Ordinary, OpAmpModel::Ideal);
    const std::size_t source = SourceImpedanceIndex();
    ASSERT_LT(source, NoiseSourceCount);
    for (const double f : {20.0, 300.0, 1000.0, 3000.0, 18000.0}) {
        SCOPED_TRACE(f);
        const NoiseAtFrequency point = noise.At(f);
        const circuit::OutputResponse response = ac.At(f);
        const double divider = rin / (rin + sourceOhms);
        for (const circuit::Output output : circuit::Outputs) {
            const auto o = static_cast<std::size_t>(output);
            const double referred =
                std::sqrt(point.power[source][o]) / (std::abs(response[output]) * divider);
            EXPECT_NEAR(referred * 1e9, OneKilohmNanovolts, 1e-4);
        }
        const double sum = std::abs(circuit::SumOf(response, circuit::Polarities::AsWired()));
        EXPECT_NEAR(std::sqrt(point.power[source][SumObserved]) * 1e9 / (sum * divider),
                    OneKilohmNanovolts, 1e-4);
    }
}

struct WeightingCase {
    const char* name;
    double frequency, decibels; // IEC 61672-1's table, at the exact band centres 1 kHz 10^(n/10)
};

class AWeighting : public testing::TestWithParam<WeightingCase> {};

TEST_P(AWeighting, MatchesThePublishedTable) {
    const WeightingCase& c = GetParam();
    EXPECT_NEAR(10 * std::log10(AWeightingPower(c.frequency)), c.decibels, 0.1);
}

const WeightingCase WeightingCases[] = {
    {"At31Hz5", 31.6228, -39.4}, {"At100Hz", 100, -19.1},  {"At1kHz", 1000, 0.0},
    {"At4kHz", 3981.07, 1.0},    {"At10kHz", 10000, -2.5}, {"At20kHz", 19952.6, -9.3},
};

INSTANTIATE_TEST_SUITE_P(Iec61672, AWeighting, testing::ValuesIn(WeightingCases),
                         test_support::CaseName<WeightingCase>);

} // namespace
} // namespace crossover::noise

namespace crossover::noise {
namespace {

// A low-pass block whose second shunt capacitor is four times its value peaks by some 6 dB: a
// warning names its output, whose largest gain is the one that the crossover's closed-form
// transfer gives, and every warning is of a node above 3 dB.
TEST(Headroom, WarnsOfTheStageThatPeaks) {
    circuit::PartValues values = Ordinary;
    for (circuit::PartIndex part = 0; part < circuit::PartCount; ++part) {
        const circuit::ValueSource& source = circuit::Netlist[part].source;
        if (source.form == circuit::ValueSource::Form::SectionRow &&
            source.section == calc::SectionKind::Low &&
            source.row == circuit::netlist_rows::LpShunt2) {
            values[part] *= 4;
        }
    }
    HeadroomConditions conditions;
    const NoiseAnalysis analysis(values, OpAmpModel::SinglePole, {{0, 0, 0}, 0});
    const auto headroom = HeadroomOf(analysis, circuit::DiagramOpAmp, conditions);
    ASSERT_TRUE(headroom) << headroom.error();
    double peakDb = -HUGE_VAL;
    for (const double f : circuit::SweepFrequencies(conditions.sweep)) {
        const auto response = circuit::CrossoverAnalysis(values, OpAmpModel::SinglePole).At(f);
        peakDb = std::max(peakDb, 20 * std::log10(std::abs(response[circuit::Output::Low])));
    }
    ASSERT_GT(peakDb, PeakingWarningDb);
    std::size_t peaking = 0;
    for (const NodeGain& gain : headroom->nodes) {
        peaking += gain.largestGainDb > PeakingWarningDb ? 1 : 0;
        if (gain.node == circuit::Node::LowOut) {
            EXPECT_NEAR(gain.largestGainDb, peakDb, 1e-6);
        }
    }
    EXPECT_EQ(headroom->warnings.size(), peaking);
    EXPECT_EQ(std::count_if(headroom->warnings.begin(), headroom->warnings.end(),
                            [](const std::string& w) { return w.starts_with("LOW_OUT peaks"); }),
              1);
}

// Rails no wider than the swing the op-amp keeps from them leave no headroom at all.
TEST(Headroom, RefusesRailsWithinTheSwing) {
    const NoiseAnalysis analysis(Ordinary, OpAmpModel::SinglePole, {{0, 0, 0}, 0});
    HeadroomConditions conditions;
    conditions.railVolts = circuit::DiagramOpAmp.swingToRailsVolts;
    const auto headroom = HeadroomOf(analysis, circuit::DiagramOpAmp, conditions);
    ASSERT_FALSE(headroom);
    EXPECT_NE(headroom.error().find("nothing to swing"), std::string::npos) << headroom.error();
}

} // namespace
} // namespace crossover::noise
