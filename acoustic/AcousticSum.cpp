#include "acoustic/AcousticSum.h"

#include "circuit/DesignFigures.h"
#include "circuit/FindCrossing.h"
#include "circuit/OutputPaths.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace crossover::acoustic {
namespace {

// 10 log10(2): half power.
constexpr double HalfPowerDb = 3.0102999566398120;

// How far from its pass band a way's -3 dB points are searched for: the drivers' data seldom
// reaches further, and nothing beyond is heard.
constexpr double CornerSearchLowestHz = 10;
constexpr double CornerSearchHighestHz = 40e3;

struct Corners {
    std::optional<double> highPass, lowPass;
};

// The highest high-pass and the lowest low-pass corner an output passes through.
Corners CornersOf(circuit::Output output, const circuit::SectionFrequencies& corners) {
    Corners result;
    for (const SectionKind section : circuit::SectionsFeeding(output)) {
        const double corner = corners[static_cast<std::size_t>(section)];
        if (circuit::IsHighPass(section)) {
            result.highPass = std::max(result.highPass.value_or(corner), corner);
        } else {
            result.lowPass = std::min(result.lowPass.value_or(corner), corner);
        }
    }
    return result;
}

// The vertex of the parabola through three points, when it lies between the outer two.
void RefineExtreme(std::span<const double> u, std::span<const double> y, std::size_t i,
                   double& value, double& at) {
    value = y[i];
    at = u[i];
    if (i == 0 || i + 1 >= u.size()) {
        return;
    }
    const double u0 = u[i - 1], u1 = u[i], u2 = u[i + 1];
    const double y0 = y[i - 1], y1 = y[i], y2 = y[i + 1];
    const double d1 = (y1 - y0) / (u1 - u0);
    const double d2 = (y2 - y1) / (u2 - u1);
    const double curvature = (d2 - d1) / (u2 - u0); // half the second derivative
    if (curvature == 0) {
        return;
    }
    // y = y1 + b (x - u1) + c (x - u1)^2 with b from the two slopes.
    const double b = d1 + curvature * (u1 - u0);
    const double vertex = u1 - b / (2 * curvature);
    if (vertex <= u0 || vertex >= u2) {
        return;
    }
    at = vertex;
    value = y1 + b * (vertex - u1) + curvature * (vertex - u1) * (vertex - u1);
}

std::string Hz(double f) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g Hz", f);
    return text;
}

// A tenth of a dB for a slope a driver has; a slope too steep for any (a file whose last two
// points lie close) in significant digits, which stay short where fixed ones run to 300 digits.
std::string DbPerOctave(double slope) {
    char text[48];
    std::snprintf(text, sizeof text, std::abs(slope) < 1e6 ? "%+.1f dB/octave" : "%+.6g dB/octave",
                  slope);
    return text;
}

} // namespace

AcousticFactors::AcousticFactors(const AcousticWays& ways, std::span<const double> frequencies)
    : frequencies_(frequencies.begin(), frequencies.end())
    , factors_(frequencies.size()) {
    std::vector<Complex> way(frequencies_.size());
    for (std::size_t w = 0; w < circuit::OutputCount; ++w) {
        ways.of[w].FactorsAt(frequencies_, way);
        for (std::size_t i = 0; i < frequencies_.size(); ++i) {
            factors_[i][w] = way[i];
        }
    }
}

void CombineEach(std::span<const circuit::OutputResponse> electrical,
                 const AcousticFactors& factors, const circuit::Polarities& polarities,
                 std::span<AcousticPoint> points) {
    for (std::size_t i = 0; i < electrical.size(); ++i) {
        points[i] = Combine(electrical[i], factors.At(i), polarities);
    }
}

std::vector<double> FigureGrid(const Band& band) {
    const double decades = std::log10(band.highHz / band.lowHz);
    const auto count = std::max<std::size_t>(
        2, static_cast<std::size_t>(std::ceil(decades * FigurePointsPerDecade)) + 1);
    std::vector<double> grid(count);
    for (std::size_t i = 0; i < count; ++i) {
        grid[i] = i + 1 == count ? band.highHz
                                 : band.lowHz * std::pow(band.highHz / band.lowHz,
                                                         static_cast<double>(i) / (count - 1));
    }
    return grid;
}

std::optional<BandFigures> BandFiguresOf(std::span<const double> frequencies,
                                         std::span<const double> levelsDb, const Band& band) {
    std::vector<double> u;
    std::vector<double> y;
    const auto interpolated = [&](double f) {
        const auto above = std::upper_bound(frequencies.begin(), frequencies.end(), f);
        const auto i = static_cast<std::size_t>(above - frequencies.begin());
        if (i == 0 || i == frequencies.size()) {
            return;
        }
        const double t =
            std::log(f / frequencies[i - 1]) / std::log(frequencies[i] / frequencies[i - 1]);
        u.push_back(std::log(f));
        y.push_back(levelsDb[i - 1] + t * (levelsDb[i] - levelsDb[i - 1]));
    };
    if (!frequencies.empty() && frequencies.front() < band.lowHz) {
        interpolated(band.lowHz);
    }
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        if (frequencies[i] >= band.lowHz && frequencies[i] <= band.highHz) {
            u.push_back(std::log(frequencies[i]));
            y.push_back(levelsDb[i]);
        }
    }
    if (!frequencies.empty() && frequencies.back() > band.highHz) {
        interpolated(band.highHz);
    }
    if (u.size() < 2) {
        return std::nullopt;
    }
    double area = 0;
    for (std::size_t i = 1; i < u.size(); ++i) {
        area += (u[i] - u[i - 1]) * (y[i] + y[i - 1]) / 2;
    }
    BandFigures figures{};
    figures.meanDb = area / (u.back() - u.front());
    const auto [lowest, highest] = std::minmax_element(y.begin(), y.end());
    double at = 0;
    RefineExtreme(u, y, static_cast<std::size_t>(lowest - y.begin()), figures.lowestDb, at);
    figures.lowestHz = std::exp(at);
    RefineExtreme(u, y, static_cast<std::size_t>(highest - y.begin()), figures.highestDb, at);
    figures.highestHz = std::exp(at);
    const bool aboveIsLarger =
        figures.highestDb - figures.meanDb >= figures.meanDb - figures.lowestDb;
    figures.largestDeviationDb =
        (aboveIsLarger ? figures.highestDb : figures.lowestDb) - figures.meanDb;
    figures.largestDeviationHz = aboveIsLarger ? figures.highestHz : figures.lowestHz;
    return figures;
}

std::optional<BandFigures> SumFiguresOf(std::span<const AcousticPoint> points,
                                        std::span<const double> frequencies, const Band& band) {
    std::vector<double> levels(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        levels[i] = circuit::LevelDb(points[i].sum);
    }
    return BandFiguresOf(frequencies, levels, band);
}

Band PassBandOf(circuit::Output output, const circuit::SectionFrequencies& corners,
                const Band& band) {
    const Corners c = CornersOf(output, corners);
    Band pass;
    pass.lowHz = c.highPass ? 2 * *c.highPass : std::min(band.lowHz, *c.lowPass / 4);
    pass.highHz = c.lowPass ? *c.lowPass / 2 : std::max(band.highHz, 4 * *c.highPass);
    if (pass.lowHz >= pass.highHz) {
        const double middle =
            std::sqrt(c.highPass.value_or(pass.lowHz) * c.lowPass.value_or(pass.highHz));
        pass = {middle, middle};
    }
    return pass;
}

Band PlayingRangeOf(circuit::Output output, const circuit::SectionFrequencies& corners,
                    const Band& band) {
    const Corners c = CornersOf(output, corners);
    return {c.highPass ? std::max(band.lowHz, *c.highPass / 2) : band.lowHz,
            c.lowPass ? std::min(band.highHz, *c.lowPass * 2) : band.highHz};
}

std::vector<std::string> CoverageWarnings(const AcousticWays& ways,
                                          const circuit::SectionFrequencies& corners,
                                          const Band& band) {
    std::vector<std::string> warnings;
    for (const circuit::Output output : circuit::Outputs) {
        const AcousticWay& way = ways[output];
        if (!way.driver) {
            continue;
        }
        const Band playing = PlayingRangeOf(output, corners, band);
        const std::string who =
            "the " + std::string(circuit::NameOf(output)) + " driver " + way.driverName;
        if (playing.lowHz < way.driver->LowestHz()) {
            warnings.push_back(who + " starts at " + Hz(way.driver->LowestHz()) +
                               ", but its way plays from " + Hz(playing.lowHz) +
                               "; below, its level continues at its lowest octave's " +
                               DbPerOctave(way.driver->Slopes().belowDbPerOctave));
        }
        if (playing.highHz > way.driver->HighestHz()) {
            warnings.push_back(who + " ends at " + Hz(way.driver->HighestHz()) +
                               ", but its way plays up to " + Hz(playing.highHz) +
                               "; above, its level continues at its highest octave's " +
                               DbPerOctave(way.driver->Slopes().aboveDbPerOctave));
        }
    }
    return warnings;
}

AcousticFigures AcousticFiguresOf(circuit::ResponseFunction electrical, const AcousticWays& ways,
                                  const circuit::Polarities& polarities,
                                  const circuit::SectionFrequencies& corners, const Band& band) {
    AcousticFigures figures{};
    figures.band = band;
    for (const circuit::Output output : circuit::Outputs) {
        const AcousticWay& way = ways[output];
        const auto level = [&](double f) {
            return circuit::LevelDb(electrical(f)[output] * way.FactorAt(f));
        };
        AcousticWayFigures& w = figures.ways[static_cast<std::size_t>(output)];
        w.output = output;
        w.passBand = PassBandOf(output, corners, band);
        if (w.passBand.lowHz < w.passBand.highHz) {
            const std::vector<double> grid = FigureGrid(w.passBand);
            std::vector<double> levels(grid.size());
            std::transform(grid.begin(), grid.end(), levels.begin(), level);
            w.passBandMeanDb = BandFiguresOf(grid, levels, w.passBand)->meanDb;
        } else {
            w.passBandMeanDb = level(w.passBand.lowHz);
        }
        const double target = w.passBandMeanDb - HalfPowerDb;
        const double step = std::pow(10.0, 1.0 / FigurePointsPerDecade);
        for (double above = w.passBand.lowHz; above > CornerSearchLowestHz; above /= step) {
            const double f = std::max(CornerSearchLowestHz, above / step);
            if (level(f) < target) {
                w.lowerCornerHz = circuit::FindCrossing(level, target, f, above);
                break;
            }
        }
        for (double below = w.passBand.highHz; below < CornerSearchHighestHz; below *= step) {
            const double f = std::min(CornerSearchHighestHz, below * step);
            if (level(f) < target) {
                w.upperCornerHz = circuit::FindCrossing(level, target, below, f);
                break;
            }
        }
    }
    const std::vector<double> grid = FigureGrid(band);
    std::vector<circuit::OutputResponse> responses(grid.size());
    std::transform(grid.begin(), grid.end(), responses.begin(), electrical);
    std::vector<AcousticPoint> points(grid.size());
    CombineEach(responses, AcousticFactors(ways, grid), polarities, points);
    figures.sum = *SumFiguresOf(points, grid, band);
    return figures;
}

} // namespace crossover::acoustic
