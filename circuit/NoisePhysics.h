#pragma once

#include "circuit/OpAmpTypes.h"

#include <cmath>

namespace crossover::circuit {

// The constants of the noise analyses and of the deck with noise: the SI values, exact since
// 2019, and the temperature of every part.
inline constexpr double Boltzmann = 1.380649e-23;           // J/K
inline constexpr double ElementaryCharge = 1.602176634e-19; // C
inline constexpr double NoiseTemperatureKelvin = 300.0;

// 4kT: a resistor's thermal noise is 4kTR in V^2/Hz, or 4kT/R in A^2/Hz.
inline constexpr double FourKT = 4 * Boltzmann * NoiseTemperatureKelvin;

// The most that an op-amp type's noise figures and the source's impedance may be set to: far
// beyond any part's (a millivolt or microampere per root hertz, a corner at a gigahertz, a
// teraohm), and low enough that the squares and integrals of the noise stay finite.
inline constexpr double MostNoiseDensity = 1e6; // nV/sqrt(Hz) for the voltage, pA/sqrt(Hz) current
inline constexpr double MostFlickerCornerHz = 1e9;
inline constexpr double MostSourceOhms = 1e12;

// The noise of one op-amp in SI units, all referred to its inputs: a voltage in series with the
// non-inverting input, white at voltageDensity times (1 + flickerCornerHz / f) in power, and a
// white current at each input. The sources are uncorrelated.
struct OpAmpNoise {
    double voltageDensity;  // V/sqrt(Hz), the white level
    double flickerCornerHz; // 0: no 1/f part
    double currentDensity;  // A/sqrt(Hz)

    double VoltagePowerAt(double frequency) const {
        return voltageDensity * voltageDensity * (1 + flickerCornerHz / frequency);
    }
};

constexpr OpAmpNoise NoiseOf(const OpAmpFigures& type) {
    return {type.voltageNoiseNanovolts * 1e-9, type.flickerCornerHz,
            type.currentNoisePicoamps * 1e-12};
}

} // namespace crossover::circuit
