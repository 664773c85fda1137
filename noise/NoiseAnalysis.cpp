/*
 * Computes the noise at the crossover's outputs and at their sum, at one frequency or integrated
 * over a band. The constructor prepares pivot plans over a wide range of frequencies; a solve
 * picks the plan of its band, factorises once and solves the transposed system for the outputs.
 * The adjoint solutions yield power gains from the noise sources, which are then scaled by the
 * sources' densities. Gains depend on the circuit and the source impedance but not on the op-amps'
 * noise, so a grid of them can be integrated again for other op-amp figures. Rows of gains, powers
 * and sources are matched by index alone and must keep one order.
 */
#include "noise/NoiseAnalysis.h"

#include "circuit/OutputPaths.h"
#include "noise/SparseLu.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace crossover::noise {
namespace {

using circuit::CrossoverUnknowns;
using circuit::Netlist;
using Vector = Eigen::Matrix<Complex, CrossoverUnknowns, 1>;
using Adjoints = Eigen::Matrix<Complex, CrossoverUnknowns, static_cast<int>(circuit::OutputCount)>;

// 0 dBu: 1 mW into 600 ohms.
const double ZeroDbuVolts = std::sqrt(0.6);

// A negative row marks a node without an unknown of its own; it contributes nothing to a transfer,
// so a part with one end there needs no special case in GainsOf.
Complex Entry(const Adjoints& y, int row, std::size_t column) {
    return row < 0 ? Complex(0) : y(row, static_cast<Eigen::Index>(column));
}

} // namespace

std::string NameOfObserved(std::size_t observed) {
    return observed == SumObserved ? std::string("sum")
                                   : std::string(circuit::NameOf(circuit::Outputs[observed]));
}

// Powers of different sources add because the sources are uncorrelated. The coherent addition
// across outputs, for the sum, has already been done within a source by GainsOf.
double NoiseAtFrequency::TotalPower(std::size_t observed) const {
    double total = 0;
    for (const auto& source : power) {
        total += source[observed];
    }
    return total;
}

// The members initialised above must be in place before the loops run, since Matrix reads both the
// system and the source impedance.
NoiseAnalysis::NoiseAnalysis(const circuit::PartValues& values, circuit::OpAmpModel model,
                             const NoiseConditions& conditions)
    : values_(values)
    , conditions_(conditions)
    , analysis_(values, model) {
    for (std::size_t o = 0; o < circuit::OutputCount; ++o) {
        outputRows_[o] = System().IndexOf(circuit::OutputNodes[o]);
    }
    // Ten samples a decade from 0.1 Hz to 10 MHz; a frequency between two samples whose pivots
    // differ from its band's is factorised by the search.
    for (double decades = -1; decades <= 7 + 1e-9; decades += 0.1) {
        const double f = std::pow(10.0, decades);
        const ComplexMatrix matrix = Matrix(f);
        // The test for empty comes first because back() needs an element; it also ensures at least
        // one plan, which Solve relies on. Only a change of pivots from the latest plan opens a
        // new band.
        if (plans_.empty() ||
            SparseLu<CrossoverUnknowns>(matrix).Pivots() != plans_.back().plan->Pivots()) {
            // Copies of the analysis share the plans, which are const and so cannot change under
            // one another.
            plans_.push_back(
                {f, std::make_shared<const SparseLu<CrossoverUnknowns>::Plan>(matrix)});
        }
    }
}

double NoiseAnalysis::WhitePower(const NoiseSource& source) const {
    return WhitePower(source, conditions_.opAmp);
}

// The unit follows from where the noise enters the equations. A resistor is a current source
// across its two nodes, hence FourKT / R in A^2/Hz; the source's impedance lies in series with a
// voltage, hence FourKT R in V^2/Hz. At 1000 ohms the two differ by the factor R^2, 1e6. A thermal
// source needs nonzero ohms, while a source impedance of 0 simply gives no noise.
double WhitePowerOf(const SourceOfNoise& source, const circuit::OpAmpNoise& opAmp) {
    switch (source.mechanism) {
    case Mechanism::Thermal:
        return circuit::FourKT / source.ohms;
    case Mechanism::OpAmpVoltage:
        return opAmp.voltageDensity * opAmp.voltageDensity;
    case Mechanism::OpAmpCurrentInverting:
    case Mechanism::OpAmpCurrentNonInverting:
        return opAmp.currentDensity * opAmp.currentDensity;
    case Mechanism::SourceImpedance:
        return circuit::FourKT * source.ohms;
    }
    return 0;
}

// Needs a frequency above 0 and one row of gains for each source, in the same order.
void PowerAt(const std::vector<SourceOfNoise>& sources, const std::vector<ObservedPowers>& gains,
             double frequency, const circuit::OpAmpNoise& opAmp,
             std::vector<ObservedPowers>& power) {
    // Only the op-amps' voltage noise takes this rise. At the corner frequency the factor is 2, a
    // doubling of power, and at ten times the corner it is 1.1.
    const double flicker = 1 + opAmp.flickerCornerHz / frequency;
    // power starts as a copy of the gains and is scaled in place, so it must not be the same
    // vector as gains.
    power.assign(gains.begin(), gains.end());
    for (std::size_t s = 0; s < sources.size(); ++s) {
        double white = WhitePowerOf(sources[s], opAmp);
        if (sources[s].mechanism == Mechanism::OpAmpVoltage) {
            white *= flicker;
        }
        for (double& p : power[s]) {
            p *= white;
        }
    }
}

namespace {

// Leaves ohms at 0 for the op-amp mechanisms, whose density does not use it.
SourceOfNoise SourceOf(const NoiseSource& source, const circuit::PartValues& values,
                       double sourceOhms) {
    const bool thermal = source.mechanism == Mechanism::Thermal;
    return {source.mechanism,
            thermal ? values[source.part]
                    : (source.mechanism == Mechanism::SourceImpedance ? sourceOhms : 0.0),
            NoiseAnalysis::DesignatorOf(source)};
}

} // namespace

double NoiseAnalysis::WhitePower(const NoiseSource& source,
                                 const circuit::OpAmpNoise& opAmp) const {
    return WhitePowerOf(SourceOf(source, values_, conditions_.sourceOhms), opAmp);
}

// Row s of GainsAt belongs to element s of this list, as both walk NoiseSources from its start.
std::vector<SourceOfNoise> NoiseAnalysis::Sources() const {
    std::vector<SourceOfNoise> sources;
    for (const NoiseSource& source : NoiseSources) {
        sources.push_back(SourceOf(source, values_, conditions_.sourceOhms));
    }
    return sources;
}

// The driving source's impedance has no part in the netlist, so its part field is not looked up.
std::string NoiseAnalysis::DesignatorOf(const NoiseSource& source) {
    return source.mechanism == Mechanism::SourceImpedance ? std::string("source")
                                                          : circuit::DesignatorOf(source.part);
}

std::string NoiseAnalysis::MechanismName(const NoiseSource& source) {
    switch (source.mechanism) {
    case Mechanism::Thermal:
    case Mechanism::SourceImpedance:
        return "thermal";
    case Mechanism::OpAmpVoltage:
        return "voltage";
    case Mechanism::OpAmpCurrentInverting:
        return "current at -";
    case Mechanism::OpAmpCurrentNonInverting:
        return "current at +";
    }
    return {};
}

// Column o of y is the adjoint solution for output o. nodes is filled only by a forward solve and
// must not be read after any other.
struct NoiseAnalysis::Solved {
    Vector nodes;
    Adjoints y;
};

// Serves both the planning in the constructor and the solves, so that pivots are planned for the
// same matrix that is later factorised, source impedance included.
NoiseAnalysis::ComplexMatrix NoiseAnalysis::Matrix(double frequency) const {
    const auto& system = System();
    auto matrix = system.MatrixAt(frequency);
    // The source's own impedance in its row: V(IN) - Rs I = Vs.
    matrix(system.SourceRow(), system.SourceRow()) -= conditions_.sourceOhms;
    return matrix;
}

NoiseAnalysis::Solved NoiseAnalysis::Solve(double frequency, bool forward) const {
    const auto& system = System();
    // Searching from the second plan keeps std::prev in range: a frequency below the first band
    // still gets the first plan. With bands from 0.1, 100 and 10000 Hz, 100 Hz stops at the third
    // and steps back to the second, so a band includes its own lower edge.
    const auto band =
        std::upper_bound(plans_.begin() + 1, plans_.end(), frequency,
                         [](double f, const PlannedBand& planned) { return f < planned.fromHz; });
    const SparseLu<CrossoverUnknowns> lu(Matrix(frequency), *std::prev(band)->plan);

    Solved solved;
    // The forward and the transposed solves share one factorisation; callers that want gains alone
    // save this solve.
    if (forward) {
        solved.nodes = lu.Solve(system.Excitation());
    }
    for (std::size_t o = 0; o < circuit::OutputCount; ++o) {
        Vector unit = Vector::Zero();
        unit(outputRows_[o]) = 1;
        solved.y.col(static_cast<Eigen::Index>(o)) = lu.SolveTransposed(unit);
    }
    return solved;
}

// Reads the transfer from a source to an output off the adjoint, at the rows where the source
// enters: two nodes for a resistor's current, one input node for an op-amp's current, and the
// op-amp's or source's own equation for a voltage.
SourcePowers NoiseAnalysis::GainsOf(const Solved& solved) const {
    const auto& system = System();
    const Adjoints& y = solved.y;
    SourcePowers gains;
    for (std::size_t s = 0; s < NoiseSourceCount; ++s) {
        const NoiseSource& source = NoiseSources[s];
        const circuit::NetlistPart& part = Netlist[source.part];
        Complex sum = 0;
        for (std::size_t o = 0; o < circuit::OutputCount; ++o) {
            Complex transfer = 0;
            switch (source.mechanism) {
            case Mechanism::Thermal:
                // The current leaves one node and enters the other, hence a difference. Its
                // direction is arbitrary, but must be the same for all outputs so that their sum
                // is right.
                transfer = Entry(y, system.IndexOf(part.nodes[0]), o) -
                           Entry(y, system.IndexOf(part.nodes[1]), o);
                break;
            case Mechanism::OpAmpVoltage:
                transfer = Entry(y, system.OpAmpRow(source.part), o);
                break;
            case Mechanism::OpAmpCurrentInverting:
                transfer = Entry(y, system.IndexOf(part.nodes[0]), o);
                break;
            case Mechanism::OpAmpCurrentNonInverting:
                transfer = Entry(y, system.IndexOf(part.nodes[1]), o);
                break;
            case Mechanism::SourceImpedance:
                transfer = Entry(y, system.SourceRow(), o);
                break;
            }
            // std::norm is the squared magnitude, so these are already power gains.
            gains[s][o] = std::norm(transfer);
            sum += transfer;
        }
        // The complex transfers are added before squaring. Transfers of 1 and -1 at two outputs
        // cancel to 0 in the sum, where adding their powers would give 2.
        gains[s][SumObserved] = std::norm(sum);
    }
    return gains;
}

SourcePowers NoiseAnalysis::GainsAt(double frequency) const {
    return GainsOf(Solve(frequency, false)); // the adjoint alone
}

// Applies the same scaling as the free PowerAt, on the fixed-size array; a change to the noise
// model has to be made in both.
SourcePowers NoiseAnalysis::PowerAt(const SourcePowers& gains, double frequency,
                                    const circuit::OpAmpNoise& opAmp) const {
    const double flicker = 1 + opAmp.flickerCornerHz / frequency;
    SourcePowers power = gains;
    for (std::size_t s = 0; s < NoiseSourceCount; ++s) {
        double white = WhitePower(NoiseSources[s], opAmp);
        if (NoiseSources[s].mechanism == Mechanism::OpAmpVoltage) {
            white *= flicker;
        }
        for (double& p : power[s]) {
            p *= white;
        }
    }
    return power;
}

// Gives the powers, the gains and the node solution from one factorisation, with the op-amp noise
// of the analysis's own conditions.
NoiseAtFrequency NoiseAnalysis::At(double frequency) const {
    const Solved solved = Solve(frequency, true);
    NoiseAtFrequency result;
    result.nodes = solved.nodes;
    result.power = PowerAt(GainsOf(solved), frequency, conditions_.opAmp);
    Complex sumGain = 0;
    for (std::size_t o = 0; o < circuit::OutputCount; ++o) {
        // The input voltage enters at the source's row, so the adjoint's entry there is the signal
        // gain. The same entry carries the noise of the source's impedance.
        result.gain[o] = solved.y(System().SourceRow(), static_cast<Eigen::Index>(o));
        sumGain += result.gain[o];
    }
    result.gain[SumObserved] = sumGain;
    return result;
}

// The result is squared because it multiplies power densities, not voltages. At 100 Hz the gain is
// about 0.110, so the power factor is 0.0122, or -19.1 dB.
double AWeightingPower(double f) {
    // R_A(f) = 12194^2 f^4 / ((f^2 + 20.6^2) sqrt((f^2 + 107.7^2)(f^2 + 737.9^2)) (f^2 + 12194^2)),
    // and A(f) = R_A(f) normalised to 1 at 1 kHz.
    const auto shape = [](double f) {
        const double f2 = f * f;
        const double a = 12194.0 * 12194.0, b = 20.6 * 20.6, c = 107.7 * 107.7, d = 737.9 * 737.9;
        return a * f2 * f2 / ((f2 + b) * std::sqrt((f2 + c) * (f2 + d)) * (f2 + a));
    };
    const double gain = shape(f) / shape(1000.0);
    return gain * gain;
}

double IntegratedNoise::Total(std::size_t observed, bool weighted) const {
    double total = 0;
    for (const auto& source : weighted ? weightedPower : power) {
        total += source[observed];
    }
    return total;
}

// The last point is set to the upper end itself, free of rounding in pow; this also keeps n = 1
// from dividing by 0. From 20 to 20000 with n = 4 the points are 20, 200, 2000 and 20000.
std::vector<double> LogSpaced(double from, double to, int n) {
    std::vector<double> f(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        f[static_cast<std::size_t>(i)] =
            i + 1 == n ? to : from * std::pow(to / from, i / static_cast<double>(n - 1));
    }
    return f;
}

// Once the frequencies are moved into the grid, the loop must read them from there and not from
// the parameter.
GainGrid GainsOn(const NoiseAnalysis& analysis, std::vector<double> frequencies) {
    GainGrid grid{std::move(frequencies), {}};
    grid.gains.reserve(grid.frequencies.size());
    for (const double f : grid.frequencies) {
        const SourcePowers gains = analysis.GainsAt(f);
        grid.gains.emplace_back(gains.begin(), gains.end());
    }
    return grid;
}

std::vector<double> BandGrid(double fromHz, double toHz, int pointsPerDecade) {
    // Rounding up keeps the spacing no coarser than asked. From 20 Hz to 20 kHz at 100 a decade
    // there are 300 intervals and thus 301 points; a very narrow band still gets one interval.
    const int intervals =
        std::max(1, static_cast<int>(std::ceil(std::log10(toHz / fromHz) * pointsPerDecade)));
    return LogSpaced(fromHz, toHz, intervals + 1);
}

// Expects a row set in band.gains for each frequency, with the sources in the order given. A grid
// of a single point has no width and integrates to 0.
IntegratedNoise Integrate(const std::vector<SourceOfNoise>& sources, const GainGrid& band,
                          const circuit::OpAmpNoise& opAmp) {
    const std::vector<double>& grid = band.frequencies;
    IntegratedNoise integrated{std::vector<ObservedPowers>(sources.size(), ObservedPowers{}),
                               std::vector<ObservedPowers>(sources.size(), ObservedPowers{})};
    // Declared outside the loop so that its storage is reused from point to point.
    std::vector<ObservedPowers> power;
    // The integral of S df is that of S f d(ln f); each point weighs half of each interval
    // beside it.
    for (std::size_t i = 0; i < grid.size(); ++i) {
        // The end points have an interval on one side only. At 100 points a decade an interval is
        // 0.02303 in ln f, so an inner point at 1000 Hz weighs 1000 (0.02303 + 0.02303) / 2, about
        // 23 Hz.
        const double left = i > 0 ? std::log(grid[i] / grid[i - 1]) : 0.0;
        const double right = i + 1 < grid.size() ? std::log(grid[i + 1] / grid[i]) : 0.0;
        const double weight = grid[i] * (left + right) / 2;
        const double aWeight = AWeightingPower(grid[i]);
        PowerAt(sources, band.gains[i], grid[i], opAmp, power);
        for (std::size_t s = 0; s < sources.size(); ++s) {
            for (std::size_t o = 0; o < ObservedCount; ++o) {
                integrated.power[s][o] += weight * power[s][o];
                integrated.weightedPower[s][o] += weight * aWeight * power[s][o];
            }
        }
    }
    return integrated;
}

IntegratedNoise Integrate(const NoiseAnalysis& analysis, double fromHz, double toHz,
                          int pointsPerDecade) {
    return Integrate(analysis.Sources(), GainsOn(analysis, BandGrid(fromHz, toHz, pointsPerDecade)),
                     analysis.Conditions().opAmp);
}

// Takes an rms value, so a peak must first be divided by the square root of 2. Zero volts gives
// minus infinity.
double Dbu(double volts) {
    return 20 * std::log10(volts / ZeroDbuVolts);
}
// Inverse of Dbu, again in volts rms: 0 dBu gives 0.7746 V and 20 dBu gives 7.746 V.
double VoltsOfDbu(double dbu) {
    return ZeroDbuVolts * std::pow(10, dbu / 20);
}

} // namespace crossover::noise
