#pragma once

#include "circuit/BlockTopology.h"
#include "circuit/OpAmpModel.h"
#include "circuit/PartValues.h"

#include <array>
#include <numbers>

namespace crossover::circuit {

// The admittances of one block's parts, in any scalar that has +, - and *: a complex number at
// one frequency, or a polynomial in s.
template <class Scalar> struct BlockAdmittances {
    std::array<Scalar, 3> series;
    Scalar shunt1, shunt2, bridge, feedback;
};

// A block driven at its first series part by a voltage Vd:
//   output / Vd = numerator / denominator,
//   current drawn from the drive / Vd = inputNumerator / denominator.
template <class Scalar> struct BlockTransfer { Scalar numerator, denominator, inputNumerator; };

// 1/R for a resistor, sC for a capacitor, with s a complex frequency or the polynomial s.
template <class Scalar> Scalar AdmittanceOf(PartKind kind, double value, const Scalar& s) {
    return kind == PartKind::Capacitor ? s * value : Scalar(1.0 / value);
}

// 1/A(s) of an op-amp, as its model gives it.
template <class Scalar> Scalar InverseGain(OpAmpModel model, const Scalar& s) {
    return model.InverseGain(s);
}

template <class Scalar>
BlockAdmittances<Scalar> AdmittancesOf(const BlockTopology& block, const PartValues& values,
                                       const Scalar& s) {
    const auto y = [&](PartIndex part) {
        return AdmittanceOf(Netlist[part].kind, values[part], s);
    };
    return {{y(block.series[0]), y(block.series[1]), y(block.series[2])},
            y(block.shunt1),
            y(block.shunt2),
            y(block.bridge),
            y(block.feedback)};
}

// Nodal elimination of the block, backwards from its output. With the output at 1 and the
// inverting input at v = -1/A, Kirchhoff's current law at the inverting input, node 2 and node 1
// gives in turn V2, V1 and Vd. Each is carried multiplied by the series admittances it would be
// divided by (w2 = V2 Ys3, w1 = V1 Ys2 Ys3, wd = Vd Ys1 Ys2 Ys3), so that no step divides and
// the same lines serve complex numbers and polynomials.
template <class Scalar>
BlockTransfer<Scalar> SolveBlock(const BlockAdmittances<Scalar>& y, const Scalar& inverseGain) {
    const auto& [ys1, ys2, ys3] = y.series;
    const Scalar v = -inverseGain;
    const Scalar w2 = v * (ys3 + y.feedback) - y.feedback;
    const Scalar w1 = w2 * (ys2 + y.shunt2 + ys3 + y.bridge) - ys3 * (ys3 * v + y.bridge);
    const Scalar wd = w1 * (ys1 + y.shunt1 + ys2) - ys2 * ys2 * w2;
    // The drive current Ys1 (Vd - V1), over Vd: Ys1 (wd - Ys1 w1) / wd.
    return {ys1 * ys2 * ys3, wd, ys1 * (wd - ys1 * w1)};
}

template <class Scalar>
BlockTransfer<Scalar> SolveBlock(calc::SectionKind section, const PartValues& values,
                                 OpAmpModel model, const Scalar& s) {
    return SolveBlock(AdmittancesOf(BlockOf(section), values, s), InverseGain(model, s));
}

} // namespace crossover::circuit
