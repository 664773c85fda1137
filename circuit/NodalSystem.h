#pragma once

#include "circuit/Netlist.h"
#include "circuit/OpAmpModel.h"
#include "circuit/OutputResponse.h"
#include "circuit/PartValues.h"

#include <Eigen/Dense>
#include <array>
#include <cassert>
#include <numbers>
#include <span>

namespace crossover::circuit {

// Modified nodal analysis of some parts of the netlist, with one node driven at 1 V against
// ground. The unknowns are the voltages of the nodes other than ground, the current of the
// source, and the output current of each op-amp. The system (G + sC) x = b is stamped once; each
// frequency assembles its complex matrix and solves it by LU with partial pivoting.
//
// An op-amp's row states V(out) / A(s) + V(-) - V(+) = 0, with the model's 1 / A(s), linear in s.
template <int Unknowns> class NodalSystem {
public:
    using RealMatrix = Eigen::Matrix<double, Unknowns, Unknowns>;
    using ComplexMatrix = Eigen::Matrix<Complex, Unknowns, Unknowns>;
    using ComplexVector = Eigen::Matrix<Complex, Unknowns, 1>;

    NodalSystem(std::span<const PartIndex> parts, Node drive, const PartValues& values,
                OpAmpModel model) {
        index_.fill(NotAnUnknown);
        branchOf_.fill(NotAnUnknown);
        int next = 0;
        const auto number = [&](Node node) {
            auto& slot = index_[static_cast<std::size_t>(node)];
            if (node != Node::Gnd && slot == NotAnUnknown) {
                slot = next++;
            }
        };
        number(drive);
        for (const PartIndex part : parts) {
            for (const Node node : Netlist[part].nodes) {
                number(node);
            }
        }
        const int source = next++;
        source_ = source;
        conductance_.setZero();
        capacitance_.setZero();
        excitation_.setZero();
        Stamp(conductance_, source, drive, 1.0);
        excitation_(source) = 1.0;
        for (const PartIndex part : parts) {
            const NetlistPart& p = Netlist[part];
            switch (p.kind) {
            case PartKind::Resistor:
                StampAdmittance(conductance_, p.nodes[0], p.nodes[1], 1.0 / values[part]);
                break;
            case PartKind::Capacitor:
                StampAdmittance(capacitance_, p.nodes[0], p.nodes[1], values[part]);
                break;
            case PartKind::OpAmp: {
                const int branch = next++;
                branchOf_[part] = branch;
                const Node inverting = p.nodes[0], nonInverting = p.nodes[1], output = p.nodes[2];
                AddAt(conductance_, IndexOf(output), branch, 1.0); // its current enters KCL
                AddAt(conductance_, branch, inverting, 1.0);
                AddAt(conductance_, branch, nonInverting, -1.0);
                AddAt(conductance_, branch, output, model.InverseGainDc());
                AddAt(capacitance_, branch, output, model.InverseGainPerRadian());
                break;
            }
            }
        }
        assert(next == Unknowns);
    }

    // The matrix G + j 2 pi f C.
    ComplexMatrix MatrixAt(double frequency) const {
        ComplexMatrix matrix;
        matrix.real() = conductance_;
        matrix.imag() = (2.0 * std::numbers::pi * frequency) * capacitance_;
        return matrix;
    }

    // Every unknown at the frequency.
    ComplexVector SolveAt(double frequency) const {
        return Eigen::PartialPivLU<ComplexMatrix>(MatrixAt(frequency)).solve(excitation_);
    }

    // Where a node's voltage lies in the solution; -1 for ground and nodes outside the parts.
    int IndexOf(Node node) const { return index_[static_cast<std::size_t>(node)]; }
    // The row that fixes the driven node's voltage, whose right-hand side is the drive.
    int SourceRow() const { return source_; }
    // An op-amp's row, V(out) / A + V(-) - V(+) = 0: a voltage in series with its
    // non-inverting input enters its right-hand side.
    int OpAmpRow(PartIndex part) const { return branchOf_[part]; }
    const ComplexVector& Excitation() const { return excitation_; }

private:
    static constexpr int NotAnUnknown = -1;

    // A voltage source from node to ground: its current enters the node's KCL row, and its row
    // fixes the node's voltage.
    void Stamp(RealMatrix& matrix, int branch, Node node, double value) {
        AddAt(matrix, IndexOf(node), branch, value);
        AddAt(matrix, branch, node, value);
    }
    void AddAt(RealMatrix& matrix, int row, int column, double value) {
        if (row != NotAnUnknown && column != NotAnUnknown) {
            matrix(row, column) += value;
        }
    }
    void AddAt(RealMatrix& matrix, int row, Node column, double value) {
        AddAt(matrix, row, IndexOf(column), value);
    }
    void StampAdmittance(RealMatrix& matrix, Node a, Node b, double value) {
        const int i = IndexOf(a), j = IndexOf(b);
        AddAt(matrix, i, i, value);
        AddAt(matrix, j, j, value);
        AddAt(matrix, i, j, -value);
        AddAt(matrix, j, i, -value);
    }

    std::array<int, NodeCount> index_{};
    std::array<int, PartCount> branchOf_{};
    int source_ = NotAnUnknown;
    RealMatrix conductance_;
    RealMatrix capacitance_;
    ComplexVector excitation_;
};

} // namespace crossover::circuit
