/*
 * Finds the frequencies at which a driver's response falls away on either side of its band.
 * EdgesOf samples the level on a log grid and averages the louder points in the band into a
 * reference. It then walks outward from the loudest one and interpolates each edge with Crossing.
 */
#include "optimise/DriverProtection.h"

#include <algorithm>
#include <cmath>

namespace crossover::optimise {
namespace {

// Where the level crosses limit between two points, in log frequency.
double Crossing(double f0, double level0, double f1, double level1, double limit) {
    // One level lies above the limit and the other at or below it, so the divisor is not zero.
    // Halfway in dB gives the geometric mean of f0 and f1.
    const double t = (limit - level0) / (level1 - level0);
    return f0 * std::pow(f1 / f0, t);
}

} // namespace

DriverEdges EdgesOf(const DriverFunction& driver, FrequencyRange band, FrequencyRange scan) {
    if (!driver) {
        return {};
    }
    const FlatnessGrid grid({std::min(scan.lowHz, band.lowHz), std::max(scan.highHz, band.highHz)},
                            FlatnessPointsPerOctave, 0);
    const std::vector<double>& f = grid.frequencies;
    std::vector<double> level(f.size());
    for (std::size_t i = 0; i < f.size(); ++i) {
        level[i] = 10 * std::log10(std::max(std::norm(driver(f[i])), 1e-300));
    }
    const auto inBand = [&](std::size_t i) { return f[i] >= band.lowHz && f[i] <= band.highHz; };
    std::size_t loudest = f.size();
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (inBand(i) && (loudest == f.size() || level[i] > level[loudest])) {
            loudest = i;
        }
    }
    if (loudest == f.size()) {
        return {};
    }
    double sum = 0;
    int count = 0;
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (inBand(i) && level[i] >= level[loudest] - ProtectionFallDb) {
            sum += level[i];
            ++count;
        }
    }
    // With band levels of 0, -4 and -12 dB the last is left out, the mean is -2 and the limit -12.
    // The mean cannot exceed the loudest level, so both walks start above the limit.
    const double limit = sum / count - ProtectionFallDb;
    DriverEdges edges;
    for (std::size_t i = loudest; i > 0; --i) {
        if (level[i - 1] <= limit) {
            edges.lowerHz = Crossing(f[i - 1], level[i - 1], f[i], level[i], limit);
            break;
        }
    }
    for (std::size_t i = loudest; i + 1 < f.size(); ++i) {
        if (level[i + 1] <= limit) {
            edges.upperHz = Crossing(f[i], level[i], f[i + 1], level[i + 1], limit);
            break;
        }
    }
    return edges;
}

} // namespace crossover::optimise
