/*
 * Computes an ideal three-way crossover from closed formulas and turns it into plot data. At
 * evaluates the complex response of the three ways and their sum; level, phase, sweeps and
 * half-power markers all derive from it, and Picture gathers them into curves without bands.
 * AddCornerSpread then fills the bands of an existing picture, so its curves must already have
 * their points.
 */
#include "tests/plot/IdealCrossover.h"

#include "circuit/FindCrossing.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace crossover::test_support {
namespace {

using Complex = std::complex<double>;
using plot::Output;

// Third-order Butterworth polynomial in nested form. At the corner s = j it gives -1 + j, of
// magnitude sqrt(2), which is half power.
Complex Denominator(Complex s) {
    return ((s + 2.0) * s + 2.0) * s + 1.0;
}

Complex LowPass(double f, double corner) {
    return 1.0 / Denominator(Complex(0, f / corner));
}

Complex HighPass(double f, double corner) {
    const Complex s(0, f / corner);
    return s * s * s / Denominator(s);
}

// Half the power of a pass band at 0 dB.
const double HalfPowerDb = -10 * std::log10(2.0);

} // namespace

// The ways are added as complex numbers, so their phases count in the sum. LevelDb and PhaseDeg
// index this array by the Output value, so the order here must match that enum.
std::array<Complex, 4> IdealCrossover::At(double f) const {
    const Complex high = HighPass(f, corners_.high);
    const Complex mid = HighPass(f, corners_.midFrom) * LowPass(f, corners_.midTo);
    const Complex low = LowPass(f, corners_.low);
    return {high, mid, low, high + mid + low};
}

double IdealCrossover::LevelDb(Output output, double f) const {
    return 20 * std::log10(std::abs(At(f)[static_cast<std::size_t>(output)]));
}

double IdealCrossover::PhaseDeg(Output output, double f) const {
    return std::arg(At(f)[static_cast<std::size_t>(output)]) * 180 / std::numbers::pi;
}

std::vector<plot::Marker> IdealCrossover::HalfPowerMarkers() const {
    std::vector<plot::Marker> markers;
    const auto add = [&](Output output, double from, double to) {
        const auto level = [&](double f) { return LevelDb(output, f); };
        const auto f = circuit::FindCrossing(level, HalfPowerDb, from, to, 1e-9);
        if (!f) {
            throw std::logic_error("no half-power point in the bracket");
        }
        markers.push_back({output, *f, HalfPowerDb});
    };
    // The middle way crosses half power twice. Splitting at the geometric mean, about 949 Hz for
    // 300 and 3000, leaves one crossing in each bracket.
    const double middle = std::sqrt(corners_.midFrom * corners_.midTo);
    add(Output::High, 10, 100'000);
    add(Output::Mid, 10, middle);
    add(Output::Mid, middle, 100'000);
    add(Output::Low, 10, 100'000);
    return markers;
}

// Covers 10 Hz to 100 kHz with both ends included; five points give one per decade. It needs at
// least two points, because points - 1 is the divisor.
std::vector<double> LogSpaced(int points) {
    std::vector<double> frequencies;
    for (int i = 0; i < points; ++i) {
        frequencies.push_back(10 * std::pow(10.0, 4.0 * i / (points - 1)));
    }
    return frequencies;
}

std::vector<plot::ResponsePoint> Sweep(const IdealCrossover& design, Output output, int points) {
    std::vector<plot::ResponsePoint> sweep;
    for (double f : LogSpaced(points)) {
        sweep.push_back({f, design.LevelDb(output, f), design.PhaseDeg(output, f)});
    }
    return sweep;
}

void AddCornerSpread(plot::PlotData& picture, const IdealCrossover& design, double spread) {
    std::vector<IdealCrossover> spreads;
    // Each of the four bits raises or lowers one corner. Combination 5, binary 0101, raises low
    // and midTo and lowers the other two.
    for (int combination = 0; combination < 16; ++combination) {
        const auto factor = [&](int bit) {
            return (combination >> bit & 1) != 0 ? 1 + spread : 1 - spread;
        };
        const Corners& c = design.corners();
        spreads.emplace_back(Corners{c.low * factor(0), c.midFrom * factor(1), c.midTo * factor(2),
                                     c.high * factor(3)});
    }
    for (plot::Curve& curve : picture.curves) {
        curve.band.clear();
        for (const plot::ResponsePoint& nominal : curve.points) {
            // Starting from the nominal values keeps the nominal curve inside its band.
            plot::BandPoint band{nominal.frequencyHz, nominal.levelDb, nominal.levelDb,
                                 nominal.phaseDeg, nominal.phaseDeg};
            for (const IdealCrossover& other : spreads) {
                const double level = other.LevelDb(curve.output, nominal.frequencyHz);
                // Takes the shorter way round the circle: from 179 to -179 degrees is a turn of 2,
                // not -358, so the band reaches 181 and may pass 180.
                const double turn = std::remainder(
                    other.PhaseDeg(curve.output, nominal.frequencyHz) - nominal.phaseDeg, 360.0);
                band.lowDb = std::min(band.lowDb, level);
                band.highDb = std::max(band.highDb, level);
                band.lowDeg = std::min(band.lowDeg, nominal.phaseDeg + turn);
                band.highDeg = std::max(band.highDeg, nominal.phaseDeg + turn);
            }
            curve.band.push_back(band);
        }
    }
}

plot::PlotData IdealCrossover::Picture(int points) const {
    plot::PlotData data;
    data.title = "Ideal third-order Butterworth crossover";
    for (Output output : {Output::High, Output::Mid, Output::Low, Output::Sum}) {
        data.curves.push_back({output, Sweep(*this, output, points), {}, {}});
    }
    data.markers = HalfPowerMarkers();
    return data;
}

} // namespace crossover::test_support
