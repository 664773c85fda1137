#include "acoustic/MinimumPhase.h"

#include "acoustic/LogInterpolation.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <unsupported/Eigen/FFT>

namespace crossover::acoustic {
namespace {

constexpr double Pi = std::numbers::pi;
// dB to nepers: ln |H| = dB ln(10) / 20.
constexpr double NepersPerDb = std::numbers::ln10 / 20;

// The phase is found on a grid uniform in log frequency, where the Bode sum over the level's
// segments is a correlation of the segments' slopes with one kernel: an FFT gives it in
// O(m log m), where the sum over every pair of points cost m^2. The grid has at least
// GridPointsPerOctave and at least as many points as the data, bounded at MostGridPoints (over
// 170 octaves at that density: more than any measurement spans) for the widest span a driver
// file may hold.
constexpr std::size_t MostGridPoints = 16384;
constexpr double GridPointsPerOctave = 96;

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

double SlopeNepersPerUnit(double dbPerOctave) {
    return dbPerOctave * NepersPerDb / std::numbers::ln2;
}

// The kernel's integral G(k h) at each of a grid's m points a step h apart, and the FFT of the
// kernel as the correlation below takes it, kept for the last grid asked on each thread: the
// files of a polar set share their grid.
struct GridKernel {
    double step = 0;
    std::size_t points = 0;
    std::vector<double> integrals;
    std::vector<std::complex<double>> spectrum;
};

// The phase in radians at each of m = a.size() points a step h apart in u (natural log of
// frequency) from the level a in nepers there, with the given tail slopes in nepers per unit of
// u. The level is linear between the points, so the phase at point i is (1/pi) times
//   sum over segments j of slope_j (G((j + 1 - i) h) - G((j - i) h))
// plus the tails, G being the kernel's integral: the sum over j is a correlation of the slopes
// with K(d) = G((d + 1) h) - G(d h), d from -(m - 1) to m - 2.
std::vector<double> GridPhaseRadians(double h, std::span<const double> a, double slopeBelow,
                                     double slopeAbove) {
    const std::size_t m = a.size();
    // Circular convolution of size n >= 2m - 1 leaves the wanted outputs m - 2 ... 2m - 3 of the
    // linear one untouched by the wrap.
    std::size_t n = 1;
    while (n < 2 * m - 1) {
        n *= 2;
    }
    thread_local Eigen::FFT<double> fft;
    thread_local GridKernel kernel;
    if (kernel.step != h || kernel.points != m) {
        kernel.integrals.resize(m);
        for (std::size_t k = 0; k < m; ++k) {
            kernel.integrals[k] = KernelIntegral(static_cast<double>(k) * h);
        }
        // G(d h) for d from -(m - 1) to m - 1, G being odd.
        const auto integral = [&](std::ptrdiff_t d) {
            return d < 0 ? -kernel.integrals[static_cast<std::size_t>(-d)]
                         : kernel.integrals[static_cast<std::size_t>(d)];
        };
        // b[k] = K(m - 2 - k) for k from 0 to 2m - 3: d falls from m - 2 to -(m - 1).
        std::vector<double> b(n, 0.0);
        const auto mm = static_cast<std::ptrdiff_t>(m);
        for (std::ptrdiff_t k = 0; k + 2 < 2 * mm; ++k) {
            const std::ptrdiff_t d = mm - 2 - k;
            b[static_cast<std::size_t>(k)] = integral(d + 1) - integral(d);
        }
        kernel.spectrum.clear();
        fft.fwd(kernel.spectrum, b);
        kernel.step = h;
        kernel.points = m;
    }
    std::vector<double> slopes(n, 0.0);
    for (std::size_t j = 0; j + 1 < m; ++j) {
        slopes[j] = (a[j + 1] - a[j]) / h;
    }
    std::vector<std::complex<double>> product;
    fft.fwd(product, slopes);
    for (std::size_t k = 0; k < n; ++k) {
        product[k] *= kernel.spectrum[k];
    }
    std::vector<double> correlation;
    fft.inv(correlation, product);

    std::vector<double> phase(m);
    for (std::size_t i = 0; i < m; ++i) {
        // Below the data: from minus infinity (-pi^2/4) to u[0]; above: from u[m-1] to infinity.
        const double first = -kernel.integrals[i];
        const double last = kernel.integrals[m - 1 - i];
        const double tails = slopeBelow * (first + Pi * Pi / 4) + slopeAbove * (Pi * Pi / 4 - last);
        phase[i] = (tails + correlation[m - 2 + i]) / Pi;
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

    // Steps of 1/GridPointsPerOctave from the first point, halved until there are no fewer
    // than the data has: the points of data spaced evenly at up to that many an octave, or a
    // power of two times it, lie on the grid, however its last point falls. The grid reaches the
    // last point or a little beyond, where the level goes on with the slope above (the small
    // allowance keeps a span of a whole number of steps from rounding up by one). Over a span
    // too wide for MostGridPoints, they are spread evenly. Compared before any conversion, for
    // the counts may be huge.
    const double span = u.back() - u.front();
    if (!(span > 0)) {
        // Frequencies so close that their logarithms are one number: no span to derive a
        // phase over.
        return std::vector<double>(n, 0.0);
    }
    double step = std::numbers::ln2 / GridPointsPerOctave;
    double steps = std::max(1.0, std::ceil(span / step - 1e-6));
    const auto most = static_cast<double>(MostGridPoints - 1);
    while (steps < static_cast<double>(n - 1) && steps < most) {
        step /= 2;
        steps = std::max(1.0, std::ceil(span / step - 1e-6));
    }
    if (steps > most) {
        steps = most;
        step = span / most;
    }
    const std::size_t m = static_cast<std::size_t>(steps) + 1;
    std::vector<double> gridU(m);
    std::vector<double> gridA(m);
    for (std::size_t k = 0; k < m; ++k) {
        gridU[k] = u.front() + step * static_cast<double>(k);
        gridA[k] = gridU[k] <= u.back() ? detail::Linear(u, a, gridU[k])
                                        : a.back() + above * (gridU[k] - u.back());
    }
    const std::vector<double> phase = GridPhaseRadians(step, gridA, below, above);
    std::vector<double> degrees(n);
    for (std::size_t i = 0; i < n; ++i) {
        degrees[i] = detail::LinearWithin(gridU, phase, u[i]) * 180 / Pi;
    }
    return degrees;
}

} // namespace crossover::acoustic
