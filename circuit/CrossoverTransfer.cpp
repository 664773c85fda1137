#include "circuit/CrossoverTransfer.h"

#include "circuit/StageTransfer.h"

#include <numbers>

namespace crossover::circuit {
namespace {

using Complex = std::complex<double>;

// a / b without the checks for infinities of the library's division, which cost several times
// a multiplication. A value that overflows, far beyond the circuit's reach, comes out NaN,
// which the figures take for one that cannot be computed.
Complex Divide(Complex a, Complex b) {
    const double inverseNorm = 1.0 / (b.real() * b.real() + b.imag() * b.imag());
    return {(a.real() * b.real() + a.imag() * b.imag()) * inverseNorm,
            (a.imag() * b.real() - a.real() * b.imag()) * inverseNorm};
}

// a * b without the library's checks for infinities, as Divide.
Complex Times(Complex a, Complex b) {
    return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

CrossoverPolynomial Multiply(const CrossoverPolynomial& a, const CrossoverPolynomial& b) {
    return a * b;
}

template <class Scalar> struct Fraction { Scalar numerator, denominator; };

template <class Scalar>
Fraction<Scalar> operator*(const Fraction<Scalar>& a, const Fraction<Scalar>& b) {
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

// Each output's gain from the input, as a fraction of the blocks' transfers, polynomials in s
// that are expanded once and then evaluated at any frequency. A feed node shared by k blocks takes
// Gf / (Gf + sum of their input admittances) of its source's voltage.
template <class Scalar>
std::array<Fraction<Scalar>, OutputCount>
OutputGains(const std::array<BlockTransfer<Scalar>, 4>& blocks, const Fraction<Scalar>& input,
            const std::array<double, 4>& feedConductance) {
    std::array<Fraction<Scalar>, 4> feedGain;   // of each block's drive node, when fed
    std::array<Fraction<Scalar>, 4> outputGain; // of each block's output
    for (const SectionKind section : BlockOrder) {
        const auto b = static_cast<std::size_t>(section);
        const int source = Plan.sourceBlock[b];
        const Fraction<Scalar>& sourceGain = source < 0 ? input : outputGain[source];
        Fraction<Scalar> driveGain = sourceGain;
        if (BlockDrives[b].throughFeed) {
            if (Plan.feedComputedBy[b] == static_cast<int>(b)) {
                // The admittances of all blocks at the feed node.
                Fraction<Scalar> load{Scalar(0.0), Scalar(1.0)};
                for (std::size_t other = 0; other < 4; ++other) {
                    if (Plan.sharesFeed[b][other]) {
                        const BlockTransfer<Scalar>& t = blocks[other];
                        load = {Multiply(load.numerator, t.denominator) +
                                    Multiply(t.inputNumerator, load.denominator),
                                Multiply(load.denominator, t.denominator)};
                    }
                }
                const Scalar g = load.denominator * feedConductance[b];
                feedGain[b] = sourceGain * Fraction<Scalar>{g, g + load.numerator};
            } else {
                feedGain[b] = feedGain[Plan.feedComputedBy[b]];
            }
            driveGain = feedGain[b];
        }
        outputGain[b] = driveGain * Fraction<Scalar>{blocks[b].numerator, blocks[b].denominator};
    }
    std::array<Fraction<Scalar>, OutputCount> gains;
    for (std::size_t o = 0; o < OutputCount; ++o) {
        gains[o] = outputGain[static_cast<std::size_t>(OutputBlocks[o])];
    }
    return gains;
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

} // namespace

// The rational functions are built in a scaled s and on scaled values, so that the coefficients
// of the degree-19 polynomials stay near 1 instead of spanning hundreds of decades: s' = s /
// (2 pi 1 kHz), and every impedance divided by 10 kilohms. Both leave every voltage ratio as it
// is.
constexpr double ScaleRadiansPerSecond = 2 * std::numbers::pi * 1000;
constexpr double ScaleOhms = 1e4;

CrossoverRational::CrossoverRational(const PartValues& values, OpAmpModel model) {
    PartValues scaled = values;
    for (PartIndex part = 0; part < PartCount; ++part) {
        switch (Netlist[part].kind) {
        case PartKind::Resistor:
            scaled[part] = values[part] / ScaleOhms;
            break;
        case PartKind::Capacitor:
            scaled[part] = values[part] * ScaleOhms;
            break;
        case PartKind::OpAmp:
            break;
        }
    }
    // Admittances take s; in s' that is the polynomial ScaleRadiansPerSecond s'.
    const Polynomial s = Polynomial::S() * ScaleRadiansPerSecond;
    std::array<BlockTransfer<CrossoverPolynomial>, 4> blocks;
    for (std::size_t b = 0; b < 4; ++b) {
        const auto t = SolveBlock(static_cast<SectionKind>(b), scaled, model, s);
        blocks[b] = {CrossoverPolynomial(t.numerator), CrossoverPolynomial(t.denominator),
                     CrossoverPolynomial(t.inputNumerator)};
    }
    const auto inputStage = SolveInputStage(scaled, model, s);
    const auto gains = OutputGains(
        blocks, {CrossoverPolynomial(inputStage[0]), CrossoverPolynomial(inputStage[1])},
        FeedConductances(scaled));
    for (std::size_t o = 0; o < OutputCount; ++o) {
        outputs_[o] = {gains[o].numerator, gains[o].denominator};
    }
}

CrossoverRational::CrossoverRational(const PartValues& values, OpAmpModel model,
                                     const StageNetlist& stages)
    : CrossoverRational(values, model) {
    // A fraction of degree 12 at most keeps its coefficients within a dozen decades of each
    // other, whatever the stages' time constants against the scale of s.
    constexpr int ChunkDegree = 12;
    const Polynomial s = Polynomial::S() * ScaleRadiansPerSecond;
    for (const BuiltStage& stage : stages.stages) {
        const auto f = SolveStage(stage, stages.parts, model, s, ScaleOhms);
        std::vector<Rational>& chunks = stages_[static_cast<std::size_t>(stage.way)];
        const int degree = std::max(f.numerator.degree(), f.denominator.degree());
        if (chunks.empty() ||
            std::max(chunks.back().numerator.degree(), chunks.back().denominator.degree()) +
                    degree >
                ChunkDegree) {
            chunks.push_back({CrossoverPolynomial(1.0), CrossoverPolynomial(1.0)});
        }
        chunks.back().numerator = chunks.back().numerator * CrossoverPolynomial(f.numerator);
        chunks.back().denominator = chunks.back().denominator * CrossoverPolynomial(f.denominator);
    }
}

namespace {

double ScaledOmega(double frequencyHz) {
    return 2 * std::numbers::pi * frequencyHz / ScaleRadiansPerSecond;
}

} // namespace

OutputResponse CrossoverRational::At(double frequencyHz) const {
    OutputResponse response;
    for (std::size_t o = 0; o < OutputCount; ++o) {
        response.outputs[o] = OutputAt(static_cast<Output>(o), frequencyHz);
    }
    return response;
}

std::complex<double> CrossoverRational::OutputAt(Output output, double frequencyHz) const {
    const double omega = ScaledOmega(frequencyHz);
    const auto o = static_cast<std::size_t>(output);
    const Rational& r = outputs_[o];
    Complex numerator = r.numerator.AtImaginary(omega);
    Complex denominator = r.denominator.AtImaginary(omega);
    for (const Rational& stage : stages_[o]) {
        numerator = Times(numerator, stage.numerator.AtImaginary(omega));
        denominator = Times(denominator, stage.denominator.AtImaginary(omega));
    }
    return Divide(numerator, denominator);
}

void CrossoverRational::AtEach(std::span<const double> frequenciesHz,
                               std::span<OutputResponse> responses) const {
    constexpr std::size_t Chunk = 64;
    std::array<double, Chunk> omega{};
    std::array<Complex, Chunk> numerator{}, denominator{}, stageNumerator{}, stageDenominator{};
    for (std::size_t first = 0; first < frequenciesHz.size(); first += Chunk) {
        const std::size_t n = std::min(Chunk, frequenciesHz.size() - first);
        for (std::size_t i = 0; i < n; ++i) {
            omega[i] = ScaledOmega(frequenciesHz[first + i]);
        }
        const std::span<const double> points(omega.data(), n);
        for (std::size_t o = 0; o < OutputCount; ++o) {
            outputs_[o].numerator.AtImaginaryEach(points, numerator);
            outputs_[o].denominator.AtImaginaryEach(points, denominator);
            for (const Rational& stage : stages_[o]) {
                stage.numerator.AtImaginaryEach(points, stageNumerator);
                stage.denominator.AtImaginaryEach(points, stageDenominator);
                for (std::size_t i = 0; i < n; ++i) {
                    numerator[i] = Times(numerator[i], stageNumerator[i]);
                    denominator[i] = Times(denominator[i], stageDenominator[i]);
                }
            }
            for (std::size_t i = 0; i < n; ++i) {
                responses[first + i].outputs[o] = Divide(numerator[i], denominator[i]);
            }
        }
    }
}

} // namespace crossover::circuit
