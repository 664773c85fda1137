#pragma once

#include "plot/PlotData.h"

#include <array>
#include <complex>

namespace crossover::test_support {

// The corners of a three-way crossover: LOW low-passes at low, MID passes from midFrom to midTo,
// HIGH high-passes at high.
struct Corners {
    double low;
    double midFrom;
    double midTo;
    double high;
};

// The ideal third-order Butterworth crossover in closed form: a low-pass is 1 / B(s), a
// high-pass s^3 / B(s), with B(s) = s^3 + 2 s^2 + 2 s + 1 and s = j f / fc; MID is the product
// of its two, and the sum adds the three as wired, all in phase.
class IdealCrossover {
public:
    explicit IdealCrossover(Corners corners)
        : corners_(corners) {}

    // HIGH, MID, LOW and their sum at one frequency.
    std::array<std::complex<double>, 4> At(double frequencyHz) const;

    double LevelDb(plot::Output output, double frequencyHz) const;
    // Wrapped to (-180, 180].
    double PhaseDeg(plot::Output output, double frequencyHz) const;

    // Where the output's level is -3.01 dB, half the power: the corner of HIGH and LOW, and
    // both edges of MID, found by root-finding.
    std::vector<plot::Marker> HalfPowerMarkers() const;

    // All four outputs at points log-spaced points from 10 Hz to 100 kHz, with their half-power
    // markers, as a picture shows them.
    plot::PlotData Picture(int points = 201) const;

    const Corners& corners() const { return corners_; }

private:
    Corners corners_;
};

// Gives each curve of the picture the band that the design's corners spread by the given
// fraction each way take it through: at every frequency, the lowest and highest level, and
// the phase's least and most deviation from the nominal one, over all sixteen combinations.
void AddCornerSpread(plot::PlotData& picture, const IdealCrossover& design, double spread);

// The level and phase of the design at every point, for curves and ideal companions.
std::vector<plot::ResponsePoint> Sweep(const IdealCrossover& design, plot::Output output,
                                       int points);

// The frequencies 10 Hz to 100 kHz at points log-spaced points.
std::vector<double> LogSpaced(int points);

} // namespace crossover::test_support
