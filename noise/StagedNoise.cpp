/*
 * Turns a circuit and its stages into a list of noise sources, and gives each source's power gain
 * to the outputs at a frequency. The constructor fills two parallel lists, what a source is and
 * which unknowns it acts on, and GainsAt answers in the same order, so one index serves all three.
 * GainsOn repeats that over a set of frequencies.
 */
#include "noise/StagedNoise.h"

namespace crossover::noise {

StagedNoiseAnalysis::StagedNoiseAnalysis(const circuit::PartValues& values,
                                         circuit::OpAmpModel model,
                                         const circuit::StageNetlist& stages, double sourceOhms)
    : analysis_(values, model, stages)
    , sourceOhms_(sourceOhms) {
    using circuit::PartKind;
    using circuit::StagedAnalysis;
    // Every push to sources_ is paired with one to places_, which keeps the two aligned. The
    // source impedance is a voltage in series with the drive, so it enters the source's own row
    // and has no second unknown.
    sources_.push_back({Mechanism::SourceImpedance, sourceOhms, "source"});
    places_.push_back({analysis_.SourceRow(), -1});
    std::size_t opAmp = 0;
    const auto add = [&](PartKind kind, const std::array<circuit::StageNode, 3>& nodes,
                         double value, const std::string& designator) {
        // These names hold for an op-amp; for a resistor the two nodes are simply its ends.
        const int inverting = StagedAnalysis::IndexOf(nodes[0]);
        const int nonInverting = StagedAnalysis::IndexOf(nodes[1]);
        switch (kind) {
        case PartKind::Resistor:
            sources_.push_back({Mechanism::Thermal, value, designator});
            places_.push_back({inverting, nonInverting}); // a current between its two ends
            break;
        case PartKind::OpAmp:
            // The voltage in series with the + input enters the op-amp's own row.
            sources_.push_back({Mechanism::OpAmpVoltage, 0, designator});
            // The counter rises once per op-amp in the order they are added, so this order must
            // match the one in which analysis_ numbers its op-amp rows.
            places_.push_back({analysis_.OpAmpRow(opAmp++), -1});
            sources_.push_back({Mechanism::OpAmpCurrentInverting, 0, designator});
            places_.push_back({inverting, -1});
            sources_.push_back({Mechanism::OpAmpCurrentNonInverting, 0, designator});
            places_.push_back({nonInverting, -1});
            break;
        case PartKind::Capacitor:
            break; // an ideal capacitor is noiseless
        }
    };
    for (circuit::PartIndex i = 0; i < circuit::PartCount; ++i) {
        const circuit::NetlistPart& p = circuit::Netlist[i];
        add(p.kind,
            {static_cast<circuit::StageNode>(p.nodes[0]),
             static_cast<circuit::StageNode>(p.nodes[1]),
             static_cast<circuit::StageNode>(p.nodes[2])},
            values[i], circuit::DesignatorOf(i));
    }
    for (const circuit::StagePart& p : stages.parts) {
        add(p.kind, p.nodes, p.value, p.designator);
    }
}

std::vector<ObservedPowers> StagedNoiseAnalysis::GainsAt(double frequency) const {
    Eigen::MatrixXcd matrix = analysis_.MatrixAt(frequency);
    // The source's own impedance in its row: V(IN) - Rs I = Vs.
    matrix(analysis_.SourceRow(), analysis_.SourceRow()) -= sourceOhms_;
    // One factorisation serves every source: the adjoint needs a transposed solve per output, not
    // a solve per source.
    const Eigen::PartialPivLU<Eigen::MatrixXcd> lu(matrix);
    // The transfer from a right-hand side b to output o is y_o^T b, with M^T y_o = e_o.
    Eigen::MatrixXcd y(matrix.rows(), static_cast<Eigen::Index>(circuit::OutputCount));
    for (std::size_t o = 0; o < circuit::OutputCount; ++o) {
        Eigen::VectorXcd unit = Eigen::VectorXcd::Zero(matrix.rows());
        unit(circuit::StagedAnalysis::IndexOf(analysis_.Outputs()[o])) = 1;
        y.col(static_cast<Eigen::Index>(o)) = lu.transpose().solve(unit);
    }
    // An index of -1 reads as zero, so a source with a single unknown goes through the same
    // subtraction as a resistor.
    const auto entry = [&](int row, std::size_t o) {
        return row < 0 ? Complex(0) : y(row, static_cast<Eigen::Index>(o));
    };
    std::vector<ObservedPowers> gains(places_.size());
    for (std::size_t s = 0; s < places_.size(); ++s) {
        Complex sum = 0;
        for (std::size_t o = 0; o < circuit::OutputCount; ++o) {
            const Complex transfer = entry(places_[s].first, o) - entry(places_[s].second, o);
            gains[s][o] = std::norm(transfer);
            // The sum is taken on the complex transfers, before squaring, since one source reaches
            // all outputs coherently: transfers of 1 and -1 give powers of 1 and 1 but a summed
            // power of 0.
            sum += transfer;
        }
        gains[s][SumObserved] = std::norm(sum);
    }
    return gains;
}

GainGrid GainsOn(const StagedNoiseAnalysis& analysis, std::vector<double> frequencies) {
    GainGrid grid{std::move(frequencies), {}};
    grid.gains.reserve(grid.frequencies.size());
    // Reads the grid's own list, as the argument has been moved from; gains[i] belongs to
    // frequencies[i].
    for (const double f : grid.frequencies) {
        grid.gains.push_back(analysis.GainsAt(f));
    }
    return grid;
}

} // namespace crossover::noise
