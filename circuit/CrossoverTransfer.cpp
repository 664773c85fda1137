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
            if (BlockOf(static_cast<calc::SectionKind>(other)).output == BlockDrives[b].source) {
                plan.sourceBlock[b] = static_cast<int>(other);
            }
            plan.sharesFeed[b][other] = BlockDrives[b].throughFeed &&
                                        BlockOf(static_cast<calc::SectionKind>(other)).drive ==
                                            BlockOf(static_cast<calc::SectionKind>(b)).drive;
        }
    }
    for (std::size_t b = 0; b < 4; ++b) {
        plan.feedComputedBy[b] = static_cast<int>(b);
        for (const calc::SectionKind earlier : BlockOrder) {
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
    for (const calc::SectionKind section : BlockOrder) {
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
        const auto t = SolveBlock(static_cast<calc::SectionKind>(b), scaled, model, s);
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

namespace {

constexpr std::size_t Chunk = 64;
constexpr std::size_t Lanes = 16;

// Even and odd parts of a polynomial at s = j omega for Lanes frequencies side by side: the
// Horner steps of PolynomialOf::AtImaginaryEach.
struct EvenOdd {
    std::array<double, Lanes> even{}, odd{};
};

inline EvenOdd EvenOddAt(const double* c, int degree, const std::array<double, Lanes>& x) {
    EvenOdd v;
    const int topEven = degree - degree % 2;
    const int topOdd = degree % 2 == 1 ? degree : degree - 1;
    for (int k = topEven; k >= 0; k -= 2) {
        for (std::size_t i = 0; i < Lanes; ++i) {
            v.even[i] = v.even[i] * x[i] + c[k];
        }
    }
    for (int k = topOdd; k >= 1; k -= 2) {
        for (std::size_t i = 0; i < Lanes; ++i) {
            v.odd[i] = v.odd[i] * x[i] + c[k];
        }
    }
    return v;
}

// numerator / denominator at the n scaled frequencies omega, into values: the same steps as
// AtImaginaryEach and Divide, in a kernel also compiled for the wider vector units where the
// processor has them. The source is compiled without fused multiply-adds (CMakeLists), so that
// every version rounds as the plain one does: the values are the same to the bit. g++ builds
// for x86-64 make the versions; clang's and the sanitizers' builds keep the plain one.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) &&                             \
    !defined(__SANITIZE_ADDRESS__)
[[gnu::target_clones("avx512f", "avx2", "default")]]
#endif
void RationalEach(const double* numerator, int numeratorDegree, const double* denominator,
                  int denominatorDegree, const double* omega, std::size_t n, Complex* values) {
    for (std::size_t first = 0; first < n; first += Lanes) {
        const std::size_t count = std::min(Lanes, n - first);
        std::array<double, Lanes> x{};
        for (std::size_t i = 0; i < count; ++i) {
            x[i] = -omega[first + i] * omega[first + i];
        }
        const EvenOdd top = EvenOddAt(numerator, numeratorDegree, x);
        const EvenOdd bottom = EvenOddAt(denominator, denominatorDegree, x);
        for (std::size_t i = 0; i < count; ++i) {
            const double w = omega[first + i];
            values[first + i] =
                Divide({top.even[i], top.odd[i] * w}, {bottom.even[i], bottom.odd[i] * w});
        }
    }
}

// Evaluates the outputs in chunks of frequencies, each with the stages after it: store(o, i, value)
// takes output o at frequenciesHz[i].
template <class Outputs, class Stages, class Store>
void EvaluateEach(const Outputs& outputs, const Stages& stages, std::span<const std::size_t> which,
                  std::span<const double> frequenciesHz, const Store& store) {
    std::array<double, Chunk> omega{};
    std::array<Complex, Chunk> values{}, numerator{}, denominator{}, stageNumerator{},
        stageDenominator{};
    for (std::size_t first = 0; first < frequenciesHz.size(); first += Chunk) {
        const std::size_t n = std::min(Chunk, frequenciesHz.size() - first);
        for (std::size_t i = 0; i < n; ++i) {
            omega[i] = ScaledOmega(frequenciesHz[first + i]);
        }
        const std::span<const double> points(omega.data(), n);
        for (const std::size_t o : which) {
            const auto& r = outputs[o];
            if (stages[o].empty()) {
                RationalEach(r.numerator.Coefficients(), r.numerator.degree(),
                             r.denominator.Coefficients(), r.denominator.degree(), omega.data(), n,
                             values.data());
            } else {
                // The stages multiply in as OutputAt multiplies them, before the one division.
                r.numerator.AtImaginaryEach(points, numerator);
                r.denominator.AtImaginaryEach(points, denominator);
                for (const auto& stage : stages[o]) {
                    stage.numerator.AtImaginaryEach(points, stageNumerator);
                    stage.denominator.AtImaginaryEach(points, stageDenominator);
                    for (std::size_t i = 0; i < n; ++i) {
                        numerator[i] = Times(numerator[i], stageNumerator[i]);
                        denominator[i] = Times(denominator[i], stageDenominator[i]);
                    }
                }
                for (std::size_t i = 0; i < n; ++i) {
                    values[i] = Divide(numerator[i], denominator[i]);
                }
            }
            for (std::size_t i = 0; i < n; ++i) {
                store(o, first + i, values[i]);
            }
        }
    }
}

constexpr std::array<std::size_t, OutputCount> EveryOutput{0, 1, 2};

} // namespace

void CrossoverRational::AtEach(std::span<const double> frequenciesHz,
                               std::span<OutputResponse> responses) const {
    EvaluateEach(outputs_, stages_, EveryOutput, frequenciesHz,
                 [&](std::size_t o, std::size_t i, Complex v) { responses[i].outputs[o] = v; });
}

void CrossoverRational::OutputAtEach(Output output, std::span<const double> frequenciesHz,
                                     std::span<Complex> values) const {
    const std::array<std::size_t, 1> one{static_cast<std::size_t>(output)};
    EvaluateEach(outputs_, stages_, one, frequenciesHz,
                 [&](std::size_t, std::size_t i, Complex v) { values[i] = v; });
}

} // namespace crossover::circuit
