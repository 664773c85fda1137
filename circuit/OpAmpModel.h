#pragma once

namespace crossover::circuit {

// How the five op-amps are modelled: ideal (infinite gain), or with one pole, whose gain
// A(s) = A0 / (1 + s A0 / (2 pi GBW)) falls at 20 dB per decade above GBW / A0.
enum class OpAmpModel { Ideal, SinglePole };

// The single-pole model's DC open-loop gain and gain-bandwidth product, those of an LF356.
inline constexpr double OpenLoopGain = 2e5;
inline constexpr double GainBandwidthHz = 5e6;

} // namespace crossover::circuit
