#include "circuit/CrossoverTransfer.h"

#include <numbers>

namespace crossover::circuit {
namespace {

using Complex = std::complex<double>;

// a / b without the checks for infinities of the library's division, which cost several times
// a multiplication; the values here are finite.
Complex Divide(Complex a, Complex b) {
    const double norm = b.real() * b.real() + b.imag() * b.imag();
    return {(a.real() * b.real() + a.imag() * b.imag()) / norm,
            (a.imag() * b.real() - a.real() * b.imag()) / norm};
}

Complex Multiply(Complex a, Complex b) {
    return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

struct Fraction {
    Complex numerator, denominator;
};

Fraction operator*(const Fraction& a, const Fraction& b) {
    return {Multiply(a.numerator, b.numerator), Multiply(a.denominator, b.denominator)};
}

template <class Scalar>
Scalar SumOfAdmittances(const PartList& list, const PartValues& values, const Scalar& s) {
    Scalar sum(0.0);
    for (std::size_t i = 0; i < list.count; ++i) {
        const PartIndex part = list.parts[i];
        sum = sum + AdmittanceOf(Netlist[part].kind, values[part], s);
    }
    return sum;
}

// The inverting input stage: output / input = -Yin / (beta (Yin + Yfb) + Yfb).
template <class Scalar>
std::array<Scalar, 2> SolveInputStage(const PartValues& values, OpAmpModel model, const Scalar& s) {
    const Scalar yIn = SumOfAdmittances(InputStage.inputParts, values, s);
    const Scalar yFeedback = SumOfAdmittances(InputStage.feedbackParts, values, s);
    return {-yIn, InverseGain(model, s) * (yIn + yFeedback) + yFeedback};
}

// Where each block's drive comes from, as indices into the blocks, derived from the topology
// once: the block whose output is its source (or none: the input stage), and the blocks that
// share its feed node.
struct DrivePlan {
    std::array<int, 4> sourceBlock{};                // -1: the input stage's output
    std::array<std::array<bool, 4>, 4> sharesFeed{}; // [b][other]: other's input loads b's feed
    std::array<int, 4> feedComputedBy{};             // the first block in order at the same feed
};

constexpr DrivePlan MakePlan() {
    DrivePlan plan{};
    for (std::size_t b = 0; b < 4; ++b) {
        plan.sourceBlock[b] = -1;
        for (std::size_t other = 0; other < 4; ++other) {
            if (BlockOf(static_cast<SectionKind>(other)).output == BlockDrives[b].source) {
                plan.sourceBlock[b] = static_cast<int>(other);
            }
            plan.sharesFeed[b][other] =
                BlockDrives[b].throughFeed && BlockOf(static_cast<SectionKind>(other)).drive ==
                                                  BlockOf(static_cast<SectionKind>(b)).drive;
        }
    }
    for (std::size_t b = 0; b < 4; ++b) {
        plan.feedComputedBy[b] = static_cast<int>(b);
        for (const SectionKind earlier : BlockOrder) {
            const auto e = static_cast<std::size_t>(earlier);
            if (e == b) {
                break;
            }
            if (plan.sharesFeed[b][e]) {
                plan.feedComputedBy[b] = static_cast<int>(e);
                break;
            }
        }
    }
    return plan;
}

constexpr DrivePlan Plan = MakePlan();

// The outputs from the blocks' transfers at one frequency. Every gain from the input is kept
// as a fraction, so that the whole evaluation divides only once per output. A feed node shared
// by k blocks takes Gf / (Gf + sum of their input admittances) of its source's voltage.
OutputResponse Combine(const std::array<BlockTransfer<Complex>, 4>& blocks,
                       const std::array<Complex, 2>& inputStage,
                       const std::array<double, 4>& feedConductance) {
    const Fraction input{inputStage[0], inputStage[1]};
    std::array<Fraction, 4> feedGain;   // of each block's drive node, when fed
    std::array<Fraction, 4> outputGain; // of each block's output
    for (const SectionKind section : BlockOrder) {
        const auto b = static_cast<std::size_t>(section);
        const int source = Plan.sourceBlock[b];
        const Fraction& sourceGain = source < 0 ? input : outputGain[source];
        Fraction driveGain = sourceGain;
        if (BlockDrives[b].throughFeed) {
            if (Plan.feedComputedBy[b] == static_cast<int>(b)) {
                Fraction load{0.0, 1.0}; // the admittances of all blocks at the feed node
                for (std::size_t other = 0; other < 4; ++other) {
                    if (Plan.sharesFeed[b][other]) {
                        const BlockTransfer<Complex>& t = blocks[other];
                        load = {Multiply(load.numerator, t.denominator) +
                                    Multiply(t.inputNumerator, load.denominator),
                                Multiply(load.denominator, t.denominator)};
                    }
                }
                const Complex g = feedConductance[b] * load.denominator;
                feedGain[b] = sourceGain * Fraction{g, g + load.numerator};
            } else {
                feedGain[b] = feedGain[Plan.feedComputedBy[b]];
            }
            driveGain = feedGain[b];
        }
        outputGain[b] = driveGain * Fraction{blocks[b].numerator, blocks[b].denominator};
    }
    OutputResponse response;
    for (std::size_t o = 0; o < OutputCount; ++o) {
        const Fraction& g = outputGain[static_cast<std::size_t>(OutputBlocks[o])];
        response.outputs[o] = Divide(g.numerator, g.denominator);
    }
    return response;
}

std::array<double, 4> FeedConductances(const PartValues& values) {
    std::array<double, 4> conductance{};
    for (std::size_t b = 0; b < 4; ++b) {
        if (BlockDrives[b].throughFeed) {
            conductance[b] = 1.0 / values[BlockDrives[b].feed];
        }
    }
    return conductance;
}

Complex AngularFrequency(double frequencyHz) {
    return {0.0, 2 * std::numbers::pi * frequencyHz};
}

} // namespace

OutputResponse CrossoverResponse(const PartValues& values, OpAmpModel model, double frequencyHz) {
    const Complex s = AngularFrequency(frequencyHz);
    std::array<BlockTransfer<Complex>, 4> blocks;
    for (std::size_t b = 0; b < 4; ++b) {
        blocks[b] = SolveBlock(static_cast<SectionKind>(b), values, model, s);
    }
    return Combine(blocks, SolveInputStage(values, model, s), FeedConductances(values));
}

std::complex<double> BlockResponse(SectionKind section, const PartValues& values, OpAmpModel model,
                                   double frequencyHz) {
    const auto t = SolveBlock(section, values, model, AngularFrequency(frequencyHz));
    return Divide(t.numerator, t.denominator);
}

CrossoverRational::CrossoverRational(const PartValues& values, OpAmpModel model)
    : feedConductance_(FeedConductances(values)) {
    const Polynomial s = Polynomial::S();
    for (std::size_t b = 0; b < 4; ++b) {
        blocks_[b] = SolveBlock(static_cast<SectionKind>(b), values, model, s);
    }
    const auto inputStage = SolveInputStage(values, model, s);
    inputNumerator_ = inputStage[0];
    inputDenominator_ = inputStage[1];
}

OutputResponse CrossoverRational::At(double frequencyHz) const {
    const double omega = 2 * std::numbers::pi * frequencyHz;
    std::array<BlockTransfer<Complex>, 4> blocks;
    for (std::size_t b = 0; b < 4; ++b) {
        const BlockTransfer<Polynomial>& p = blocks_[b];
        blocks[b] = {p.numerator.AtImaginary(omega), p.denominator.AtImaginary(omega),
                     BlockDrives[b].throughFeed ? p.inputNumerator.AtImaginary(omega) : 0.0};
    }
    return Combine(blocks,
                   {inputNumerator_.AtImaginary(omega), inputDenominator_.AtImaginary(omega)},
                   feedConductance_);
}

} // namespace crossover::circuit
