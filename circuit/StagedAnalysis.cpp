/*
 * Turns the circuit into a linear system once and solves it anew at each frequency. The
 * constructor stamps the parts into two real matrices, one constant and one multiplied by angular
 * frequency, and MatrixAt joins them into one complex matrix. SolveAt factorises that matrix, and
 * the public solvers differ only in which entries of the solution they copy. Entries lie in a
 * fixed order, nodes then source current then op-amp currents, which the stamping and the reading
 * must share.
 */
#include "circuit/StagedAnalysis.h"

#include <numbers>

namespace crossover::circuit {
namespace {

// Every part of the netlist and the stages as one list: kind, nodes and value.
struct AnyPart {
    PartKind kind;
    std::array<StageNode, 3> nodes;
    double value;
};

// Netlist parts go before stage parts because the constructor hands out op-amp rows in list order,
// and OpAmpRow and Solution::opAmpCurrents promise that same order.
std::vector<AnyPart> AllParts(const PartValues& values, const StageNetlist& stages) {
    std::vector<AnyPart> parts;
    for (PartIndex i = 0; i < PartCount; ++i) {
        const NetlistPart& p = Netlist[i];
        parts.push_back({p.kind,
                         {static_cast<StageNode>(p.nodes[0]), static_cast<StageNode>(p.nodes[1]),
                          static_cast<StageNode>(p.nodes[2])},
                         values[i]});
    }
    for (const StagePart& p : stages.parts) {
        parts.push_back({p.kind, p.nodes, p.value});
    }
    return parts;
}

} // namespace

StagedAnalysis::StagedAnalysis(const PartValues& values, OpAmpModel model,
                               const StageNetlist& stages)
    : nodeTotal_(stages.NodeTotal())
    , outputs_(stages.outputs) {
    const std::vector<AnyPart> parts = AllParts(values, stages);
    int opAmps = 0;
    for (const AnyPart& p : parts) {
        opAmps += p.kind == PartKind::OpAmp ? 1 : 0;
    }
    // Node n (n >= 1) is unknown n - 1; then the source, then the op-amps.
    const int nodes = static_cast<int>(nodeTotal_) - 1;
    // With 10 nodes counting ground and 3 op-amps this is 9 + 1 + 3 = 13: nodes at 0 to 8, the
    // source at 9, the op-amps at 10 to 12.
    const int size = nodes + 1 + opAmps;
    conductance_ = Eigen::MatrixXd::Zero(size, size);
    capacitance_ = Eigen::MatrixXd::Zero(size, size);
    excitation_ = Eigen::VectorXd::Zero(size);
    const auto index = [](StageNode node) { return static_cast<int>(node) - 1; };
    // Ground has index -1, so its row and column are dropped here and the stamps below need no
    // test for a grounded part.
    const auto add = [](Eigen::MatrixXd& m, int row, int column, double value) {
        if (row >= 0 && column >= 0) {
            m(row, column) += value;
        }
    };
    const auto admittance = [&](Eigen::MatrixXd& m, StageNode a, StageNode b, double value) {
        add(m, index(a), index(a), value);
        add(m, index(b), index(b), value);
        add(m, index(a), index(b), -value);
        add(m, index(b), index(a), -value);
    };
    const int source = nodes;
    const int in = index(static_cast<StageNode>(Node::In));
    // The source current enters IN's current balance, and the source's own row reads V(IN) = 1, so
    // each solved voltage is already a ratio to the drive.
    add(conductance_, in, source, 1.0);
    add(conductance_, source, in, 1.0);
    excitation_(source) = 1.0;
    int branch = source + 1;
    for (const AnyPart& p : parts) {
        switch (p.kind) {
        case PartKind::Resistor:
            admittance(conductance_, p.nodes[0], p.nodes[1], 1.0 / p.value);
            break;
        case PartKind::Capacitor:
            admittance(capacitance_, p.nodes[0], p.nodes[1], p.value);
            break;
        case PartKind::OpAmp:
            // The output current enters only the output node's balance, so the inputs draw none.
            // The branch row reads V(nodes[0]) - V(nodes[1]) + Vout / A(s) = 0, with 1/A(s) split
            // into its constant part here and its part proportional to s in capacitance_.
            add(conductance_, index(p.nodes[2]), branch, 1.0);
            add(conductance_, branch, index(p.nodes[0]), 1.0);
            add(conductance_, branch, index(p.nodes[1]), -1.0);
            add(conductance_, branch, index(p.nodes[2]), model.InverseGainDc());
            add(capacitance_, branch, index(p.nodes[2]), model.InverseGainPerRadian());
            ++branch;
            break;
        }
    }
}

Eigen::MatrixXcd StagedAnalysis::MatrixAt(double frequency) const {
    Eigen::MatrixXcd matrix(conductance_.rows(), conductance_.cols());
    matrix.real() = conductance_;
    matrix.imag() = (2.0 * std::numbers::pi * frequency) * capacitance_;
    return matrix;
}

Eigen::VectorXcd StagedAnalysis::SolveAt(double frequency) const {
    // Row exchanges are needed: the source's row has a zero on the diagonal.
    return Eigen::PartialPivLU<Eigen::MatrixXcd>(MatrixAt(frequency))
        .solve(excitation_.cast<std::complex<double>>());
}

OutputResponse StagedAnalysis::At(double frequency) const {
    const Eigen::VectorXcd x = SolveAt(frequency);
    OutputResponse response;
    for (std::size_t o = 0; o < OutputCount; ++o) {
        // An output must be a node other than ground, whose index would be -1.
        response.outputs[o] = x(static_cast<int>(outputs_[o]) - 1);
    }
    return response;
}

std::vector<Complex> StagedAnalysis::NodeVoltagesAt(double frequency) const {
    const Eigen::VectorXcd x = SolveAt(frequency);
    std::vector<Complex> voltages(nodeTotal_, Complex(0));
    for (std::size_t n = 1; n < nodeTotal_; ++n) {
        voltages[n] = x(static_cast<int>(n) - 1);
    }
    return voltages;
}

StagedAnalysis::Solution StagedAnalysis::SolutionAt(double frequency) const {
    const Eigen::VectorXcd x = SolveAt(frequency);
    Solution solution{std::vector<Complex>(nodeTotal_, Complex(0)), {}};
    for (std::size_t n = 1; n < nodeTotal_; ++n) {
        solution.nodes[n] = x(static_cast<int>(n) - 1);
    }
    // After the nodes and the source: the op-amps' output currents.
    for (Eigen::Index k = static_cast<Eigen::Index>(nodeTotal_); k < x.size(); ++k) {
        // The source sits at nodeTotal_ - 1, so counting from nodeTotal_ skips its current.
        solution.opAmpCurrents.push_back(x(k));
    }
    return solution;
}

} // namespace crossover::circuit
