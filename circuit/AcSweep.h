#pragma once

#include <vector>

namespace crossover::circuit {

// A logarithmic sweep as SPICE's ".ac dec" lays it out: a whole number of points a decade, at
// fromHz * 10^(k / pointsPerDecade), from fromHz up to the first point at or above toHz, so
// that the highest frequency asked for is always reached.
struct AcSweep {
    int pointsPerDecade;
    double fromHz, toHz;
};

// The steps of the sweep: one fewer than its points.
int StepCount(const AcSweep& sweep);

// The last frequency of the sweep: toHz itself when it lies on the sweep's grid.
double LastFrequency(const AcSweep& sweep);

// Point k of the sweep, k from 0 to StepCount: fromHz at 0, LastFrequency at the end. Spaced in
// log f, so finite for any two positive finite ends, however far apart.
double FrequencyAt(const AcSweep& sweep, int k);

// Every frequency of the sweep, lowest first: StepCount + 1 of them, up to LastFrequency.
std::vector<double> SweepFrequencies(const AcSweep& sweep);

} // namespace crossover::circuit
