#pragma once

#include "circuit/OpAmpModel.h"
#include "circuit/OutputResponse.h"
#include "circuit/OutputStages.h"
#include "circuit/PartValues.h"

#include <Eigen/Dense>
#include <vector>

namespace crossover::circuit {

// Modified nodal analysis of the whole circuit with its stages, every part of the netlist and of
// the stages stamped into one system of a size known only at run time: the check of the rational
// form with stages, as CrossoverAnalysis is of the form without. Unknowns: every node but
// ground, the source's current and each op-amp's output current.
class StagedAnalysis {
public:
    StagedAnalysis(const PartValues& values, OpAmpModel model, const StageNetlist& stages);

    // Each way's last node relative to IN.
    OutputResponse At(double frequency) const;
    OutputResponse operator()(double frequency) const { return At(frequency); }
    // Every node's voltage relative to IN, by node number (ground 0).
    std::vector<Complex> NodeVoltagesAt(double frequency) const;
    // The same, and each op-amp's output current per volt at IN: the netlist's op-amps in its
    // order, then the stages'.
    struct Solution {
        std::vector<Complex> nodes, opAmpCurrents;
    };
    Solution SolutionAt(double frequency) const;

    // The system's matrix G + j 2 pi f C and where its unknowns lie, for an analysis that solves
    // it its own way (the noise's, by the adjoint).
    Eigen::MatrixXcd MatrixAt(double frequency) const;
    static int IndexOf(StageNode node) { return static_cast<int>(node) - 1; } // -1: ground
    int SourceRow() const { return static_cast<int>(nodeTotal_) - 1; }
    // The row of the op-amp at place k: the netlist's in its order, then the stages'.
    int OpAmpRow(std::size_t k) const { return static_cast<int>(nodeTotal_ + k); }
    const std::array<StageNode, OutputCount>& Outputs() const { return outputs_; }

private:
    Eigen::VectorXcd SolveAt(double frequency) const;

    Eigen::MatrixXd conductance_, capacitance_;
    Eigen::VectorXd excitation_;
    std::size_t nodeTotal_;
    std::array<StageNode, OutputCount> outputs_;
};

} // namespace crossover::circuit
