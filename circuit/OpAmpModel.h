#pragma once

#include <complex>
#include <numbers>
#include <string_view>

namespace crossover::circuit {

// How an op-amp of the crossover is modelled. Both have infinite input impedance and zero output
// resistance; they differ in the open-loop gain.
enum class OpAmpModel {
    Ideal,      // infinite gain: the inverting input is a virtual ground
    SinglePole, // A(s) = A0 / (1 + s A0 / (2 pi GBW)), the generic model below
};

// The single-pole model: the typical DC gain and gain-bandwidth product that datasheets give for
// the JFET-input op-amp type named on the circuit diagram. A generic model of this project, not
// a vendor's macro-model.
inline constexpr double SinglePoleDcGain = 2e5;
inline constexpr double SinglePoleGainBandwidthHz = 5e6;

// The gain that the SPICE deck gives an ideal op-amp: large enough that its error, about one part
// in 1e9, lies far below the agreement asked of the deck.
inline constexpr double SpiceIdealGain = 1e9;

// 1 / A(s) of the single-pole model is 1/A0 + s / (2 pi GBW): a conductance-like constant plus a
// capacitance-like term, so that the model stamps into the G and C matrices of a nodal analysis.
inline constexpr double SinglePoleInverseGainDc = 1.0 / SinglePoleDcGain;
inline constexpr double SinglePoleInverseGainPerRadian =
    1.0 / (2.0 * std::numbers::pi * SinglePoleGainBandwidthHz);

constexpr std::string_view NameOf(OpAmpModel model) {
    return model == OpAmpModel::Ideal ? "ideal" : "single-pole";
}

} // namespace crossover::circuit
