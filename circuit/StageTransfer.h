#pragma once

#include "circuit/OpAmpModel.h"
#include "circuit/OutputStages.h"

#include <span>

namespace crossover::circuit {

// A stage's output over its drive, numerator over denominator, in any scalar with +, - and *:
// a complex number at one frequency or a polynomial in s.
template <class Scalar> struct StageFraction { Scalar numerator, denominator; };

// The nodal equations of each stage circuit solved by hand, with the op-amp's 1/A(s) as beta:
// an op-amp draws no input current, so each stage is a few voltage dividers around the rule
// beta Vout + V- - V+ = 0. The admittances are taken with every impedance divided by ohms, which
// leaves each voltage ratio as it is.
template <class Scalar>
StageFraction<Scalar> SolveStage(const BuiltStage& stage, std::span<const StagePart> parts,
                                 OpAmpModel model, const Scalar& s, double ohms = 1.0) {
    const auto y = [&](std::size_t part) {
        const StagePart& p = parts[part];
        return p.kind == PartKind::Capacitor ? s * (p.value * ohms) : Scalar(ohms / p.value);
    };
    const Scalar beta = model.InverseGain(s);
    const StageRoles& r = stage.roles;
    // The multiple-feedback band-pass of a peaking stage: Vbp / Vin = n / d.
    const auto bandPass = [&]() -> StageFraction<Scalar> {
        const Scalar y1 = y(r.r1), y2 = y(r.r2), y3 = y(r.r3), yc1 = y(r.c1), yc2 = y(r.c2);
        const Scalar total = y1 + y3 + yc1 + yc2;
        return {y1 * yc1, (-(beta * (yc1 + y2)) - y2) * total + (beta * yc1 - yc2) * yc1};
    };
    switch (stage.circuit) {
    case StageCircuit::Follower:
        return {Scalar(1.0), beta + Scalar(1.0)};
    case StageCircuit::NonInverting: {
        const Scalar yf = y(r.rf), yg = y(r.rg);
        return {yf + yg, beta * (yf + yg) + yf};
    }
    case StageCircuit::DividerFollower: {
        const Scalar ya = y(r.ra), yb = y(r.rb);
        return {ya, (ya + yb) * (beta + Scalar(1.0))};
    }
    case StageCircuit::Inverting: {
        const Scalar yi = y(r.ri), yf = y(r.rf);
        return {-yi, beta * (yi + yf) + yf};
    }
    case StageCircuit::AllpassLag: {
        const Scalar yr = y(r.r), yc = y(r.c), yi = y(r.ri), yf = y(r.rf);
        return {yr * (yi + yf) - yi * (yr + yc), (yr + yc) * (beta * (yi + yf) + yf)};
    }
    case StageCircuit::ShelfBoost: {
        const Scalar yf = y(r.rf), yg = y(r.rg), yc = y(r.c);
        const Scalar loop = yf * (yg + yc) + yg * yc;
        return {loop, beta * loop + yf * (yg + yc)};
    }
    case StageCircuit::ShelfCut: {
        const Scalar ya = y(r.ra), yb = y(r.rb), yc = y(r.c);
        return {ya * (yb + yc), (ya * (yb + yc) + yb * yc) * (beta + Scalar(1.0))};
    }
    case StageCircuit::PeakBoost: {
        const auto [n, d] = bandPass();
        const Scalar ya = y(r.ra), yb = y(r.rb), yi = y(r.ri), yf = y(r.rf);
        return {ya * (yi + yf) * d - n * yi * (ya + yb), (ya + yb) * d * (beta * (yi + yf) + yf)};
    }
    case StageCircuit::PeakCut: {
        const auto [n, d] = bandPass();
        const Scalar ya = y(r.ra), yb = y(r.rb), yg = y(r.rg), yf = y(r.rf);
        return {(ya * d + n * yb) * (yf + yg), (ya + yb) * d * (beta * (yf + yg) + yf)};
    }
    }
    return {Scalar(1.0), Scalar(1.0)};
}

} // namespace crossover::circuit
