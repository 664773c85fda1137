#pragma once

#include <span>
#include <vector>

namespace crossover::acoustic {

// The minimum phase in degrees at each of the given frequencies of a response whose level in dB
// is known there, by the Bode gain-phase relation: the phase at w0 is (1/pi) times the integral
// over u = ln(w/w0) of d(ln |H|)/du times ln coth(|u|/2). The level is taken as linear in log
// frequency between the points, and beyond the first and the last point it continues with the
// slope of the end octave to zero and infinite frequency; those tails enter in closed form, so
// that the ends do not distort the band. frequencies rise strictly, at least two of them.
std::vector<double> MinimumPhaseDegrees(std::span<const double> frequencies,
                                        std::span<const double> levelsDb);

// The level's slope over the octave at either end of the data, in dB per octave (over the whole
// data when it spans less than an octave): how the level continues beyond the data.
struct EndSlopes {
    double belowDbPerOctave;
    double aboveDbPerOctave;
};
EndSlopes EndOctaveSlopes(std::span<const double> frequencies, std::span<const double> levelsDb);

} // namespace crossover::acoustic
