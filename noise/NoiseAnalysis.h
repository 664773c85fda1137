#pragma once

#include "circuit/CrossoverAnalysis.h"
#include "circuit/NoisePhysics.h"
#include "noise/NoiseSources.h"
#include "noise/SparseLu.h"

#include <Eigen/Dense>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace crossover::noise {

using circuit::Complex;

// Where the noise is observed: the three outputs, then their sum as wired, to which each
// source's contributions at the three outputs add coherently.
inline constexpr std::size_t ObservedCount = circuit::OutputCount + 1;
inline constexpr std::size_t SumObserved = circuit::OutputCount;
std::string NameOfObserved(std::size_t observed);

struct NoiseConditions {
    circuit::OpAmpNoise opAmp;
    double sourceOhms = 0; // the impedance of the source that drives IN; its noise counts
};

// A number for each source at each observed point.
using SourcePowers = std::array<std::array<double, ObservedCount>, NoiseSourceCount>;
using ObservedPowers = std::array<double, ObservedCount>;

// A source of noise as the rendering takes it, for the crossover alone or with its stages: how
// it arises, the resistance whose thermal noise it is (a resistor's or the source's impedance),
// and the designator its noise is counted under.
struct SourceOfNoise {
    Mechanism mechanism;
    double ohms; // thermal only
    std::string designator;
};

// Its white power density (V^2/Hz or A^2/Hz) for the op-amps' noise.
double WhitePowerOf(const SourceOfNoise& source, const circuit::OpAmpNoise& opAmp);

// The contributions, in V^2/Hz, of the sources at these gains (one row a source) at the
// frequency, for the op-amps' noise given; into power, whose storage is reused.
void PowerAt(const std::vector<SourceOfNoise>& sources, const std::vector<ObservedPowers>& gains,
             double frequency, const circuit::OpAmpNoise& opAmp,
             std::vector<ObservedPowers>& power);

// What the noise analysis finds at one frequency.
struct NoiseAtFrequency {
    // Each source's contribution to each observed point, in V^2/Hz.
    SourcePowers power;
    // The gain from the source's open-circuit voltage to each observed point.
    std::array<Complex, ObservedCount> gain;
    // Every unknown of the forward solution: the gain to each node (see System().IndexOf).
    Eigen::Matrix<Complex, circuit::CrossoverUnknowns, 1> nodes;

    double TotalPower(std::size_t observed) const;
};

// The noise of the whole crossover by the adjoint method: at each frequency one LU factorisation
// of the nodal matrix, whose transposed system, solved for each observed point, gives the
// transfer from every source's place in the circuit at once (the transfer from a right-hand side
// b to output o is y_o^T b, with M^T y_o = e_o), instead of one solve per source.
class NoiseAnalysis {
public:
    NoiseAnalysis(const circuit::PartValues& values, circuit::OpAmpModel model,
                  const NoiseConditions& conditions);

    NoiseAtFrequency At(double frequency) const;

    // Each source's power gain to each observed point, |transfer|^2: the part of the noise that
    // depends only on the circuit and the source's impedance, from which the noise of any op-amp
    // figures follows without another solve.
    SourcePowers GainsAt(double frequency) const;
    // The contributions, in V^2/Hz, of the sources at these gains at the frequency, for the
    // op-amps' noise given.
    SourcePowers PowerAt(const SourcePowers& gains, double frequency,
                         const circuit::OpAmpNoise& opAmp) const;
    const NoiseConditions& Conditions() const { return conditions_; }
    // The sources in the order of NoiseSources.
    std::vector<SourceOfNoise> Sources() const;

    const circuit::NodalSystem<circuit::CrossoverUnknowns>& System() const {
        return analysis_.System();
    }
    // A source's white power density (V^2/Hz or A^2/Hz), and its designator in the outputs.
    double WhitePower(const NoiseSource& source) const;
    double WhitePower(const NoiseSource& source, const circuit::OpAmpNoise& opAmp) const;
    static std::string DesignatorOf(const NoiseSource& source);
    static std::string MechanismName(const NoiseSource& source);

private:
    using ComplexMatrix = circuit::NodalSystem<circuit::CrossoverUnknowns>::ComplexMatrix;
    ComplexMatrix Matrix(double frequency) const; // with the source's impedance
    struct Solved;
    // forward: the gain to every node too, beside the adjoint.
    Solved Solve(double frequency, bool forward) const;
    SourcePowers GainsOf(const Solved& solved) const;

    circuit::PartValues values_;
    NoiseConditions conditions_;
    circuit::CrossoverAnalysis analysis_;
    std::array<int, circuit::OutputCount> outputRows_{};
    // The pivots of the elimination change with the frequency in a few bands: a plan for each,
    // from the lowest frequency of the samples that took it, in ascending order.
    struct PlannedBand {
        double fromHz;
        std::shared_ptr<const SparseLu<circuit::CrossoverUnknowns>::Plan> plan;
    };
    std::vector<PlannedBand> plans_;
};

// The A-weighting of IEC 61672 as a gain in power, 1 at 1 kHz.
double AWeightingPower(double frequency);

// The integral of each source's noise over a band, in V^2, unweighted or A-weighted: one row a
// source.
struct IntegratedNoise {
    std::vector<ObservedPowers> power, weightedPower;
    double Total(std::size_t observed, bool weighted) const;
};

// Each source's gains on a grid of frequencies, for one circuit and source impedance.
struct GainGrid {
    std::vector<double> frequencies;
    std::vector<std::vector<ObservedPowers>> gains; // at each frequency, one row a source
};
GainGrid GainsOn(const NoiseAnalysis& analysis, std::vector<double> frequencies);

// The grid of the integral over a band at pointsPerDecade, both ends included.
std::vector<double> BandGrid(double fromHz, double toHz, int pointsPerDecade = 100);

// By the trapezoid rule in log f on the band's grid (BandGrid), closely enough for 0.01 dB: the
// sources' gains on it, with the op-amps' noise given.
IntegratedNoise Integrate(const std::vector<SourceOfNoise>& sources, const GainGrid& band,
                          const circuit::OpAmpNoise& opAmp);
// The same, solving at each point of the grid with the analysis's own op-amp noise.
IntegratedNoise Integrate(const NoiseAnalysis& analysis, double fromHz, double toHz,
                          int pointsPerDecade = 100);

// n log-spaced frequencies from from to to, both ends included.
std::vector<double> LogSpaced(double from, double to, int n);

// A voltage in volts rms as dBu, against 0.7746 V (1 mW into 600 ohms).
double Dbu(double volts);
double VoltsOfDbu(double dbu);

} // namespace crossover::noise
