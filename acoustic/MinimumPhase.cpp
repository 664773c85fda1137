#include "acoustic/MinimumPhase.h"

#include "acoustic/LogInterpolation.h"

#include <cassert>
#include <cmath>
#include <numbers>

namespace crossover::acoustic {
namespace {

constexpr double Pi = std::numbers::pi;
// dB to nepers: ln |H| = dB ln(10) / 20.
constexpr double NepersPerDb = std::numbers::ln10 / 20;

// Above this many points the phase is found on a log grid and interpolated back: the direct sum
// costs the square of the points. The grid has ResampledPointsPerOctave, or, over a span wider
// than MostDirectPoints of those allow (21 octaves: more than any measurement's), as many
// points as the direct sum may have, spread evenly: no file costs more than the direct sum's
// worst.
constexpr std::size_t MostDirectPoints = 2048;
constexpr double ResampledPointsPerOctave = 96;

// G(x) = integral from 0 to x of ln coth(t/2) dt, for x >= 0. Near 0 from
// ln coth(t/2) = -ln(t/2) - ln(tanh(s)/s), s = t/2, with
// ln(tanh(s)/s) = -s^2/3 + 7 s^4/90 - 62 s^6/2835 + 127 s^8/18900 - ...; beyond, from
// ln coth(t/2) = 2 sum over odd k of exp(-k t)/k, whose integral from x to infinity is
// 2 sum over odd k of exp(-k x)/k^2, and the whole integral pi^2/4.
double KernelIntegral(double x) {
    if (x == 0) {
        return 0;
    }
    if (x < 0.5) {
        const double x2 = x * x;
        // Each term s^(2n) integrates to x^(2n+1) / ((2n+1) 4^n).
        const double series =
            x * x2 *
            (-1.0 / 36 + x2 * (7.0 / 7200 + x2 * (-62.0 / 1270080 + x2 * (127.0 / 43545600))));
        return x - x * std::log(x / 2) - series;
    }
    const double e = std::exp(-x);
    const double e2 = e * e;
    double power = e;
    double tail = 0;
    for (int k = 1; k < 200; k += 2) {
        const double term = power / (static_cast<double>(k) * k);
        tail += term;
        if (term < 1e-17) {
            break;
        }
        power *= e2;
    }
    return Pi * Pi / 4 - 2 * tail;
}

// The odd extension: integral from 0 to x for x of either sign.
double SignedKernelIntegral(double x) {
    return x < 0 ? -KernelIntegral(-x) : KernelIntegral(x);
}

double SlopeNepersPerUnit(double dbPerOctave) {
    return dbPerOctave * NepersPerDb / std::numbers::ln2;
}

// The phase at every point of u (natural log of frequency, rising) from the level in nepers
// there, with the given tail slopes in nepers per unit of u.
std::vector<double> PhaseRadians(std::span<const double> u, std::span<const double> a,
                                 double slopeBelow, double slopeAbove) {
    const std::size_t n = u.size();
    std::vector<double> slopes(n - 1);
    for (std::size_t j = 0; j + 1 < n; ++j) {
        slopes[j] = (a[j + 1] - a[j]) / (u[j + 1] - u[j]);
    }
    std::vector<double> phase(n);
    std::vector<double> integral(n);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            integral[j] = SignedKernelIntegral(u[j] - u[i]);
        }
        // Below the data: from minus infinity (-pi^2/4) to u[0]; above: from u[n-1] to infinity.
        double sum =
            slopeBelow * (integral[0] + Pi * Pi / 4) + slopeAbove * (Pi * Pi / 4 - integral[n - 1]);
        for (std::size_t j = 0; j + 1 < n; ++j) {
            sum += slopes[j] * (integral[j + 1] - integral[j]);
        }
        phase[i] = sum / Pi;
    }
    return phase;
}

} // namespace

EndSlopes EndOctaveSlopes(std::span<const double> frequencies, std::span<const double> levelsDb) {
    const std::size_t n = frequencies.size();
    if (n < 2) {
        return {0, 0};
    }
    std::vector<double> octaves(n);
    for (std::size_t i = 0; i < n; ++i) {
        octaves[i] = std::log2(frequencies[i]);
    }
    const double width = octaves.back() - octaves.front();
    if (width <= 1) {
        const double slope = (levelsDb.back() - levelsDb.front()) / width;
        return {slope, slope};
    }
    const double below = detail::Linear(octaves, levelsDb, octaves.front() + 1) - levelsDb.front();
    const double above = levelsDb.back() - detail::Linear(octaves, levelsDb, octaves.back() - 1);
    return {below, above};
}

std::vector<double> MinimumPhaseDegrees(std::span<const double> frequencies,
                                        std::span<const double> levelsDb) {
    assert(frequencies.size() == levelsDb.size());
    const std::size_t n = frequencies.size();
    if (n < 2) {
        return std::vector<double>(n, 0.0);
    }
    const EndSlopes slopes = EndOctaveSlopes(frequencies, levelsDb);
    std::vector<double> u(n);
    std::vector<double> a(n);
    for (std::size_t i = 0; i < n; ++i) {
        u[i] = std::log(frequencies[i]);
        a[i] = levelsDb[i] * NepersPerDb;
    }
    const double below = SlopeNepersPerUnit(slopes.belowDbPerOctave);
    const double above = SlopeNepersPerUnit(slopes.aboveDbPerOctave);

    std::vector<double> degrees(n);
    if (n <= MostDirectPoints) {
        const std::vector<double> phase = PhaseRadians(u, a, below, above);
        for (std::size_t i = 0; i < n; ++i) {
            degrees[i] = phase[i] * 180 / Pi;
        }
        return degrees;
    }
    const double span = u.back() - u.front();
    const double finest = std::numbers::ln2 / ResampledPointsPerOctave;
    const double steps = std::ceil(span / finest); // compared before any conversion: may be huge
    const bool fine = steps < static_cast<double>(MostDirectPoints);
    const std::size_t m = fine ? static_cast<std::size_t>(steps) + 1 : MostDirectPoints;
    const double step = fine ? finest : span / static_cast<double>(m - 1);
    std::vector<double> gridU(m);
    std::vector<double> gridA(m);
    for (std::size_t k = 0; k < m; ++k) {
        gridU[k] = k + 1 == m ? u.back() : u.front() + step * static_cast<double>(k);
        gridA[k] = detail::Linear(u, a, gridU[k]);
    }
    const std::vector<double> phase = PhaseRadians(gridU, gridA, below, above);
    for (std::size_t i = 0; i < n; ++i) {
        degrees[i] = detail::LinearWithin(gridU, phase, u[i]) * 180 / Pi;
    }
    return degrees;
}

} // namespace crossover::acoustic
