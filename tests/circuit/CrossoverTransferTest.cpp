// The block-by-block evaluation of the crossover against physics (each block alone is the
// third-order Butterworth section it is designed to be) and against a dense nodal analysis of
// the whole netlist, written here from the netlist table alone.

#include "circuit/CrossoverTransfer.h"

#include "circuit/Butterworth.h"
#include "tests/support/BlockAnalysis.h"
#include "tests/support/CaseName.h"

#include <Eigen/Dense>
#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <numbers>
#include <string_view>
#include <vector>

namespace crossover::circuit {
namespace {

using test_support::CaseName;
using test_support::PrintTo;
using Complex = std::complex<double>;

// Modified nodal analysis: one unknown per node but ground, one for the input source's current
// and one for each op-amp's output current. An op-amp forces V+ - V- = Vout / A(s).
OutputResponse DenseSolve(const PartValues& values, OpAmpModel model, double frequency) {
    const Complex s(0, 2 * std::numbers::pi * frequency);
    const int nodes = static_cast<int>(NodeCount) - 1;
    int amps = 0;
    for (const NetlistPart& p : Netlist) {
        amps += p.kind == PartKind::OpAmp;
    }
    const int size = nodes + 1 + amps;
    Eigen::MatrixXcd a = Eigen::MatrixXcd::Zero(size, size);
    Eigen::VectorXcd b = Eigen::VectorXcd::Zero(size);
    const auto row = [](Node n) { return static_cast<int>(n) - 1; }; // ground has none
    const Complex beta =
        model == OpAmpModel::Ideal
            ? Complex(0)
            : 1.0 / SinglePoleDcGain + s / (2 * std::numbers::pi * SinglePoleGainBandwidthHz);
    int amp = 0;
    for (PartIndex i = 0; i < PartCount; ++i) {
        const NetlistPart& p = Netlist[i];
        if (p.kind == PartKind::OpAmp) {
            const int k = nodes + 1 + amp++;
            const auto [inverting, nonInverting, output] = p.nodes;
            a(row(output), k) += 1.0; // its output current flows into the output node
            a(k, row(output)) = beta;
            if (inverting != Node::Gnd) {
                a(k, row(inverting)) += 1.0;
            }
            if (nonInverting != Node::Gnd) {
                a(k, row(nonInverting)) -= 1.0;
            }
            continue;
        }
        const Complex y = p.kind == PartKind::Resistor ? 1.0 / values[i] : s * values[i];
        const Node m = p.nodes[0];
        const Node n = p.nodes[1];
        if (m != Node::Gnd) {
            a(row(m), row(m)) += y;
        }
        if (n != Node::Gnd) {
            a(row(n), row(n)) += y;
        }
        if (m != Node::Gnd && n != Node::Gnd) {
            a(row(m), row(n)) -= y;
            a(row(n), row(m)) -= y;
        }
    }
    a(row(Node::In), nodes) = 1.0; // the source's current into IN
    a(nodes, row(Node::In)) = 1.0; // V(IN) = 1
    b(nodes) = 1.0;
    const Eigen::VectorXcd x = a.partialPivLu().solve(b);
    return {x(row(Node::HighOut)), x(row(Node::MidOut)), x(row(Node::LowOut))};
}

struct DesignCase {
    std::string_view name;
    SectionFrequencies frequencies; // High, MidHigh, MidLow, Low
    double spread; // each part off its nominal value by up to this fraction, differently
    OpAmpModel model;
};

const DesignCase DesignCases[] = {
    {"three_way_300_3k_ideal", {3000, 300, 3000, 300}, 0, OpAmpModel::Ideal},
    {"three_way_300_3k_single_pole", {3000, 300, 3000, 300}, 0, OpAmpModel::SinglePole},
    {"overlapping_corners_single_pole", {1000, 800, 1200, 900}, 0, OpAmpModel::SinglePole},
    {"every_part_different_ideal", {5000, 200, 2500, 150}, 0.3, OpAmpModel::Ideal},
    {"every_part_different_single_pole", {5000, 200, 2500, 150}, 0.3, OpAmpModel::SinglePole},
    {"extreme_corners_single_pole", {20000, 20, 20000, 20}, 0.1, OpAmpModel::SinglePole},
};

// Every part its own value, so that a swapped pair of parts or series copies shows.
PartValues Spread(PartValues values, double spread) {
    for (PartIndex i = 0; i < PartCount; ++i) {
        values[i] *= 1 + spread * std::sin(1.7 * static_cast<double>(i) + 0.4);
    }
    return values;
}

class AgainstDenseSolve : public testing::TestWithParam<DesignCase> {};

// The block-by-block evaluation, the rational functions one frequency at a time, one output at
// a time, and a whole list at once, of every output or of one (41 points: the last group of the
// list is not full); the lists to the bit of the single points.
TEST_P(AgainstDenseSolve, EveryEvaluationMatchesTheWholeNetlist) {
    const DesignCase& c = GetParam();
    const PartValues values = Spread(NominalValues(c.frequencies), c.spread);
    const CrossoverRational rational(values, c.model);
    std::vector<double> frequencies;
    for (int k = 0; k <= 40; ++k) {
        frequencies.push_back(10.0 * std::pow(10.0, k / 10.0)); // 10 Hz to 1 MHz
    }
    std::vector<OutputResponse> listed(frequencies.size());
    rational.AtEach(frequencies, listed);
    std::array<std::vector<std::complex<double>>, OutputCount> alone;
    for (std::size_t o = 0; o < OutputCount; ++o) {
        alone[o].resize(frequencies.size());
        rational.OutputAtEach(static_cast<Output>(o), frequencies, alone[o]);
    }
    for (std::size_t k = 0; k < frequencies.size(); ++k) {
        const double f = frequencies[k];
        const OutputResponse reference = DenseSolve(values, c.model, f);
        const OutputResponse fast = rational.At(f);
        for (std::size_t o = 0; o < OutputCount; ++o) {
            const double scale = std::abs(reference.outputs[o]);
            for (const auto& [name, value] :
                 {std::pair{"rational", fast.outputs[o]},
                  std::pair{"one output", rational.OutputAt(static_cast<Output>(o), f)},
                  std::pair{"listed", listed[k].outputs[o]}}) {
                EXPECT_LE(std::abs(value - reference.outputs[o]), 1e-9 * scale)
                    << name << ", output " << o << " at " << f << " Hz";
            }
            // The lists, whichever vector unit evaluates them, round as one point at a time.
            EXPECT_EQ(listed[k].outputs[o], fast.outputs[o]) << "output " << o << " at " << f;
            EXPECT_EQ(alone[o][k], fast.outputs[o]) << "output " << o << " at " << f;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Crossover, AgainstDenseSolve, testing::ValuesIn(DesignCases),
                         CaseName<DesignCase>);

struct SectionCase {
    std::string_view name;
    calc::SectionKind section;
    double corner;
};

const SectionCase SectionCases[] = {
    {"high_at_20Hz", calc::SectionKind::High, 20},
    {"high_at_3k", calc::SectionKind::High, 3000},
    {"high_at_20k", calc::SectionKind::High, 20000},
    {"mid_high_at_300", calc::SectionKind::MidHigh, 300},
    {"mid_low_at_3k", calc::SectionKind::MidLow, 3000},
    {"mid_low_at_20k", calc::SectionKind::MidLow, 20000},
    {"low_at_20Hz", calc::SectionKind::Low, 20},
    {"low_at_300", calc::SectionKind::Low, 300},
};

class AloneWithIdealOpAmp : public testing::TestWithParam<SectionCase> {};

// |H|^2 = 1 / (1 + x^6): the section table's values make each block this, to the five digits
// of its coefficients.
TEST_P(AloneWithIdealOpAmp, IsTheButterworthSection) {
    const SectionCase& c = GetParam();
    SectionFrequencies frequencies{1000, 1000, 1000, 1000};
    frequencies[static_cast<std::size_t>(c.section)] = c.corner;
    const PartValues values = NominalValues(frequencies);
    const bool highPass = IsHighPass(c.section);
    for (int k = -40; k <= 40; ++k) {
        const double f = c.corner * std::pow(2.0, k / 10.0); // four octaves either side
        const double level = 20 * std::log10(std::abs(test_support::BlockResponseAt(
                                      c.section, values, OpAmpModel::Ideal, f)));
        EXPECT_NEAR(level, ButterworthLevelDb(f, c.corner, highPass), 0.005) << f << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P(Block, AloneWithIdealOpAmp, testing::ValuesIn(SectionCases),
                         CaseName<SectionCase>);

} // namespace
} // namespace crossover::circuit
