/*
 * Reduces a loudspeaker's electrical outputs and the ways' acoustic factors to figures: mean
 * level, extremes and -3 dB corners, all in dB over log frequency. The section corners set each
 * way's pass band. The plan's constructor turns these bands into grids and outward walks with
 * stored factors, and Of then runs each circuit over them. A circuit arrives through an
 * ElectricalResponses adapter, either point by point or batched, so both kinds share one path.
 * Each way is measured alone first; the sum, with polarities applied, comes last.
 */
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
    // A side stays empty when no section of that kind feeds the output, and the callers branch on
    // that.
    Corners result;
    for (const calc::SectionKind section : circuit::SectionsFeeding(output)) {
        const double corner = corners[static_cast<std::size_t>(section)];
        if (circuit::IsHighPass(section)) {
            // The fallback to the corner itself seeds an empty side. High-pass corners of 300 and
            // 2500 Hz leave 2500, the one that limits the output.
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
    // The raw sample is written first, so that every early return below leaves a valid answer.
    value = y[i];
    at = u[i];
    // An end sample lacks a neighbour on one side, so no parabola can be laid through it.
    if (i == 0 || i + 1 >= u.size()) {
        return;
    }
    const double u0 = u[i - 1], u1 = u[i], u2 = u[i + 1];
    const double y0 = y[i - 1], y1 = y[i], y2 = y[i + 1];
    const double d1 = (y1 - y0) / (u1 - u0);
    const double d2 = (y2 - y1) / (u2 - u1);
    // d1 and d2 are the slopes at the middles of the two intervals, which lie (u2 - u0) / 2 apart.
    // For u = 0, 1, 2 and y = 0, 3, 2 the slopes are 3 and -1 and the curvature is -2. Then b = 1,
    // the vertex is at 1.25 and the value there is 3.125.
    const double curvature = (d2 - d1) / (u2 - u0); // half the second derivative
    // Three points on a line have no vertex, and the division below would be by zero.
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
    // The longest text four significant digits can give, exponent and sign included, fits well
    // within the buffer.
    char text[32];
    std::snprintf(text, sizeof text, "%.4g Hz", f);
    return text;
}

// A tenth of a dB for a slope a driver has; a slope too steep for any (a file whose last two
// points lie close) in significant digits, which stay short where fixed ones run to 300 digits.
std::string DbPerOctave(double slope) {
    // Below 1e6 the fixed form needs about 20 characters, and the %g form with a three-digit
    // exponent little more, so neither is cut off.
    char text[48];
    std::snprintf(text, sizeof text, std::abs(slope) < 1e6 ? "%+.1f dB/octave" : "%+.6g dB/octave",
                  slope);
    return text;
}

} // namespace

AcousticFactors::AcousticFactors(const AcousticWays& ways, std::span<const double> frequencies)
    : frequencies_(frequencies.begin(), frequencies.end())
    , factors_(frequencies.size()) {
    // One buffer serves the ways in turn. The results are stored by point rather than by way, so
    // that At hands Combine the three factors of one frequency together.
    std::vector<Complex> way(frequencies_.size());
    for (std::size_t w = 0; w < circuit::OutputCount; ++w) {
        ways.of[w].FactorsAt(frequencies_, way);
        for (std::size_t i = 0; i < frequencies_.size(); ++i) {
            factors_[i][w] = way[i];
        }
    }
}

// The length of electrical sets the count; factors and points must hold at least as many entries,
// which is not checked here.
void CombineEach(std::span<const circuit::OutputResponse> electrical,
                 const AcousticFactors& factors, const circuit::Polarities& polarities,
                 std::span<AcousticPoint> points) {
    for (std::size_t i = 0; i < electrical.size(); ++i) {
        points[i] = Combine(electrical[i], factors.At(i), polarities);
    }
}

std::vector<double> FigureGrid(const Band& band) {
    // Needs positive frequencies with lowHz not above highHz. From 100 Hz to 10 kHz there are 2
    // decades, hence 400 intervals and 401 points. Rounding up keeps the spacing at or below the
    // nominal one, and the minimum of 2 keeps count - 1 from being zero.
    const double decades = std::log10(band.highHz / band.lowHz);
    const auto count = std::max<std::size_t>(
        2, static_cast<std::size_t>(std::ceil(decades * FigurePointsPerDecade)) + 1);
    std::vector<double> grid(count);
    for (std::size_t i = 0; i < count; ++i) {
        // The last point is assigned rather than computed, since pow may round to just beside
        // highHz while BandFiguresOfLogs compares with the band's edge exactly. The first is exact
        // because the power there is 1.
        grid[i] = i + 1 == count ? band.highHz
                                 : band.lowHz * std::pow(band.highHz / band.lowHz,
                                                         static_cast<double>(i) / (count - 1));
    }
    return grid;
}

namespace {

// BandFiguresOf with the logarithms of the frequencies given, which a plan finds once for any
// number of curves on the same grid.
std::optional<BandFigures> BandFiguresOfLogs(std::span<const double> frequencies,
                                             std::span<const double> logFrequencies,
                                             std::span<const double> levelsDb, const Band& band) {
    // The curve inside the band, filled in rising order: low edge, samples, high edge. The area
    // and the parabolas below rely on that order.
    std::vector<double> u;
    std::vector<double> y;
    // Finds the first sample above f, so f lies between samples i - 1 and i. With no sample on one
    // side the edge is left out rather than extrapolated.
    const auto interpolated = [&](double f) {
        const auto above = std::upper_bound(frequencies.begin(), frequencies.end(), f);
        const auto i = static_cast<std::size_t>(above - frequencies.begin());
        if (i == 0 || i == frequencies.size()) {
            return;
        }
        // Interpolates in log frequency: 100 Hz between samples at 50 and 200 Hz gives t = 0.5, so
        // levels of -4 and -2 dB give -3 dB.
        const double t =
            std::log(f / frequencies[i - 1]) / std::log(frequencies[i] / frequencies[i - 1]);
        u.push_back(std::log(f));
        y.push_back(levelsDb[i - 1] + t * (levelsDb[i] - levelsDb[i - 1]));
    };
    // A grid that begins at the edge, as FigureGrid's does over the same band, already has its
    // sample there and skips this.
    if (!frequencies.empty() && frequencies.front() < band.lowHz) {
        interpolated(band.lowHz);
    }
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        if (frequencies[i] >= band.lowHz && frequencies[i] <= band.highHz) {
            u.push_back(logFrequencies[i]);
            y.push_back(levelsDb[i]);
        }
    }
    if (!frequencies.empty() && frequencies.back() > band.highHz) {
        interpolated(band.highHz);
    }
    // One point spans no width, and the mean below divides by the width.
    if (u.size() < 2) {
        return std::nullopt;
    }
    // Trapezoids weight each sample by its spacing, which the interpolated edges make uneven. For
    // u = 0, 1, 3 and y = 0, 2, 2 the area is 5 and the mean 1.67, where a plain average would
    // give 1.33.
    double area = 0;
    for (std::size_t i = 1; i < u.size(); ++i) {
        area += (u[i] - u[i - 1]) * (y[i] + y[i - 1]) / 2;
    }
    BandFigures figures{};
    figures.meanDb = area / (u.back() - u.front());
    // Among equal samples this takes the first lowest and the last highest.
    const auto [lowest, highest] = std::minmax_element(y.begin(), y.end());
    double at = 0;
    // RefineExtreme works in log frequency, so its position goes through exp to become hertz.
    RefineExtreme(u, y, static_cast<std::size_t>(lowest - y.begin()), figures.lowestDb, at);
    figures.lowestHz = std::exp(at);
    RefineExtreme(u, y, static_cast<std::size_t>(highest - y.begin()), figures.highestDb, at);
    figures.highestHz = std::exp(at);
    // With a mean of -1, a highest of 2 and a lowest of -5 dB, the distances are 3 and 4, so the
    // deviation is -4 dB at the lowest. A tie goes to the highest.
    const bool aboveIsLarger =
        figures.highestDb - figures.meanDb >= figures.meanDb - figures.lowestDb;
    figures.largestDeviationDb =
        (aboveIsLarger ? figures.highestDb : figures.lowestDb) - figures.meanDb;
    figures.largestDeviationHz = aboveIsLarger ? figures.highestHz : figures.lowestHz;
    return figures;
}

// Natural logarithms are required: BandFiguresOfLogs mixes these with its own std::log of the
// edges and returns to hertz with std::exp.
std::vector<double> LogsOf(std::span<const double> frequencies) {
    std::vector<double> logs(frequencies.size());
    std::transform(frequencies.begin(), frequencies.end(), logs.begin(),
                   [](double f) { return std::log(f); });
    return logs;
}

} // namespace

std::optional<BandFigures> BandFiguresOf(std::span<const double> frequencies,
                                         std::span<const double> levelsDb, const Band& band) {
    return BandFiguresOfLogs(frequencies, LogsOf(frequencies), levelsDb, band);
}

std::optional<BandFigures> SumFiguresOf(std::span<const AcousticPoint> points,
                                        std::span<const double> frequencies, const Band& band) {
    // Levels are taken after the complex addition, so cancellation between the ways shows in them.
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
    // Corners of 300 and 3000 Hz give 600 to 1500 Hz. A side without a corner takes its edge from
    // the other side's, so an output needs at least one section. The factor 4 keeps a one-sided
    // band at least an octave wide even when the corner lies outside the band: a lone low-pass at
    // 300 Hz gives 75 to 150 Hz when the band starts at 100.
    pass.lowHz = c.highPass ? 2 * *c.highPass : std::min(band.lowHz, *c.lowPass / 4);
    pass.highHz = c.lowPass ? *c.lowPass / 2 : std::max(band.highHz, 4 * *c.highPass);
    // Reached when two corners lie within two octaves: 500 and 2000 Hz both give 1000, and the
    // geometric middle is 1000 too. The equal ends tell the plan to use a single frequency.
    if (pass.lowHz >= pass.highHz) {
        const double middle =
            std::sqrt(c.highPass.value_or(pass.lowHz) * c.lowPass.value_or(pass.highHz));
        pass = {middle, middle};
    }
    return pass;
}

Band PlayingRangeOf(circuit::Output output, const circuit::SectionFrequencies& corners,
                    const Band& band) {
    // Widens by an octave where PassBandOf narrows: corners of 300 and 3000 Hz in a band of 100 Hz
    // to 10 kHz give 150 to 6000 Hz.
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
        // A way without a driver is flat everywhere and has no data that could run out.
        if (!way.driver) {
            continue;
        }
        const Band playing = PlayingRangeOf(output, corners, band);
        const std::string who =
            "the " + std::string(circuit::NameOf(output)) + " driver " + way.driverName;
        // The two ends are tested separately, so a driver short at both gives two lines. With a
        // playing range from 1000 Hz, data from 1500 Hz warns and data from exactly 1000 Hz does
        // not.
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

namespace {

// Each way's factor at frequencies.
std::vector<Complex> FactorsOf(const AcousticWay& way, std::span<const double> frequencies) {
    std::vector<Complex> factors(frequencies.size());
    way.FactorsAt(frequencies, factors);
    return factors;
}

// The electrical responses of a function of frequency, one point at a time.
class PointByPoint final : public ElectricalResponses {
public:
    explicit PointByPoint(circuit::ResponseFunction electrical)
        : electrical_(electrical) {}
    Complex OutputAt(circuit::Output output, double frequency) const override {
        // The function computes all outputs and one is picked, so asking for a single output saves
        // nothing here, unlike in Batched.
        return electrical_(frequency)[output];
    }
    void OutputEach(circuit::Output output, std::span<const double> frequencies,
                    std::span<Complex> values) const override {
        for (std::size_t i = 0; i < frequencies.size(); ++i) {
            values[i] = electrical_(frequencies[i])[output];
        }
    }
    void Each(std::span<const double> frequencies,
              std::span<circuit::OutputResponse> responses) const override {
        std::transform(frequencies.begin(), frequencies.end(), responses.begin(), electrical_);
    }

private:
    circuit::ResponseFunction electrical_;
};

// The rational functions' batched evaluation, one output alone where one is asked for.
class Batched final : public ElectricalResponses {
public:
    explicit Batched(const circuit::CrossoverRational& crossover)
        : crossover_(crossover) {}
    Complex OutputAt(circuit::Output output, double frequency) const override {
        return crossover_.OutputAt(output, frequency);
    }
    void OutputEach(circuit::Output output, std::span<const double> frequencies,
                    std::span<Complex> values) const override {
        crossover_.OutputAtEach(output, frequencies, values);
    }
    void Each(std::span<const double> frequencies,
              std::span<circuit::OutputResponse> responses) const override {
        crossover_.AtEach(frequencies, responses);
    }

private:
    // Held by reference, so the crossover must outlive the adapter; Of creates one just for the
    // length of its call.
    const circuit::CrossoverRational& crossover_;
};

// How many of a walk's steps are evaluated together: most walks end within a few dozen steps.
constexpr std::size_t WalkBatch = 16;

} // namespace

// Members initialise in the order the class declares them, and the logs and factors of the sum's
// grid read sumGrid_, so it must stay declared before them. The ways must not change afterwards:
// Of mixes the factors stored here with fresh ones from ways_. The corners are used only here; new
// ones need a new plan.
AcousticFigurePlan::AcousticFigurePlan(const AcousticWays& ways,
                                       const circuit::Polarities& polarities,
                                       const circuit::SectionFrequencies& corners, const Band& band)
    : ways_(ways)
    , polarities_(polarities)
    , band_(band)
    , sumGrid_(FigureGrid(band))
    , sumGridLogs_(LogsOf(sumGrid_))
    , sumFactors_(ways, sumGrid_) {
    // The ratio between neighbouring steps, about 1.0116, which matches the grids' density.
    const double step = std::pow(10.0, 1.0 / FigurePointsPerDecade);
    for (const circuit::Output output : circuit::Outputs) {
        const AcousticWay& way = ways[output];
        WayPlan& plan = plans_[static_cast<std::size_t>(output)];
        plan.passBand = PassBandOf(output, corners, band);
        // For a single frequency the grid stays empty, which Of takes as its sign to read one
        // level instead of a mean.
        if (plan.passBand.lowHz < plan.passBand.highHz) {
            plan.passGrid.frequencies = FigureGrid(plan.passBand);
            plan.passGrid.factors = FactorsOf(way, plan.passGrid.frequencies);
            plan.passGridLogs = LogsOf(plan.passGrid.frequencies);
        }
        // The last step is clamped to land on the limit: from 10.05 Hz the next would be 9.94, so
        // 10 is stored with 10.05 as its inner end. A pass band that already starts at or below
        // the limit gets no steps, and so no lower corner.
        for (double above = plan.passBand.lowHz; above > CornerSearchLowestHz; above /= step) {
            plan.walkDown.frequencies.push_back(std::max(CornerSearchLowestHz, above / step));
            plan.innerDown.push_back(above);
        }
        plan.walkDown.factors = FactorsOf(way, plan.walkDown.frequencies);
        // The mirror image upward: each step's inner end is the previous step's frequency, or the
        // pass band's edge for the first.
        for (double below = plan.passBand.highHz; below < CornerSearchHighestHz; below *= step) {
            plan.walkUp.frequencies.push_back(std::min(CornerSearchHighestHz, below * step));
            plan.innerUp.push_back(below);
        }
        plan.walkUp.factors = FactorsOf(way, plan.walkUp.frequencies);
    }
}

AcousticFigures AcousticFigurePlan::Of(const circuit::CrossoverRational& crossover) const {
    return Of(Batched(crossover));
}

AcousticFigures AcousticFigurePlan::Of(const ElectricalResponses& electrical) const {
    AcousticFigures figures{};
    figures.band = band_;
    // Scratch buffers shared by all ways and the sum. Each call of levelsAt overwrites them, so a
    // result must be used before the next call.
    std::vector<Complex> values;
    std::vector<double> levels;
    for (const circuit::Output output : circuit::Outputs) {
        const AcousticWay& way = ways_[output];
        const WayPlan& plan = plans_[static_cast<std::size_t>(output)];
        // Used where the frequency is on no stored grid, as in the crossing search, so the way's
        // factor is computed afresh.
        const auto level = [&](double f) {
            return circuit::LevelDb(electrical.OutputAt(output, f) * way.FactorAt(f));
        };
        // The levels at points, their factors applied.
        const auto levelsAt = [&](const Points& points, std::size_t first, std::size_t count) {
            values.resize(count);
            levels.resize(count);
            electrical.OutputEach(output, std::span(points.frequencies).subspan(first, count),
                                  values);
            for (std::size_t i = 0; i < count; ++i) {
                levels[i] = circuit::LevelDb(values[i] * points.factors[first + i]);
            }
        };
        AcousticWayFigures& w = figures.ways[static_cast<std::size_t>(output)];
        w.output = output;
        w.passBand = plan.passBand;
        if (!plan.passGrid.frequencies.empty()) {
            levelsAt(plan.passGrid, 0, plan.passGrid.frequencies.size());
            // The dereference holds because FigureGrid gives at least two points and both exact
            // ends of this same band.
            w.passBandMeanDb =
                BandFiguresOfLogs(plan.passGrid.frequencies, plan.passGridLogs, levels, w.passBand)
                    ->meanDb;
        } else {
            w.passBandMeanDb = level(w.passBand.lowHz);
        }
        // The reference is the way's own mean, not 0 dB: a mean of -1.5 dB puts the target at
        // about -4.51 dB.
        const double target = w.passBandMeanDb - HalfPowerDb;
        // The first step of the walk whose level lies below the target, and the crossing between
        // it and the step's inner end.
        const auto walk = [&](const Points& steps, const std::vector<double>& inner,
                              bool downward) -> std::optional<double> {
            const std::size_t count = steps.frequencies.size();
            for (std::size_t first = 0; first < count; first += WalkBatch) {
                // Batching costs at most 15 needless steps when the first of a batch already falls
                // below the target.
                const std::size_t n = std::min(WalkBatch, count - first);
                levelsAt(steps, first, n);
                for (std::size_t i = 0; i < n; ++i) {
                    // The steps run outward, so the first hit is the corner nearest the pass band,
                    // even if the level rises again further out.
                    if (levels[i] < target) {
                        const double f = steps.frequencies[first + i];
                        const double edge = inner[first + i];
                        // The lower frequency goes first in both cases: walking down, the step
                        // lies below its inner end; walking up, above it.
                        return downward ? circuit::FindCrossing(level, target, f, edge)
                                        : circuit::FindCrossing(level, target, edge, f);
                    }
                }
            }
            return std::nullopt;
        };
        w.lowerCornerHz = walk(plan.walkDown, plan.innerDown, true);
        w.upperCornerHz = walk(plan.walkUp, plan.innerUp, false);
    }
    // The sum needs every output at each point, so all are evaluated together, and Combine applies
    // the polarities that the ways' own levels above leave out.
    std::vector<circuit::OutputResponse> responses(sumGrid_.size());
    electrical.Each(sumGrid_, responses);
    levels.resize(sumGrid_.size());
    for (std::size_t i = 0; i < sumGrid_.size(); ++i) {
        levels[i] = circuit::LevelDb(Combine(responses[i], sumFactors_.At(i), polarities_).sum);
    }
    // The grid was built from band_ itself, so there are always two samples and the dereference
    // holds.
    figures.sum = *BandFiguresOfLogs(sumGrid_, sumGridLogs_, levels, band_);
    return figures;
}

AcousticFigures AcousticFiguresOf(circuit::ResponseFunction electrical, const AcousticWays& ways,
                                  const circuit::Polarities& polarities,
                                  const circuit::SectionFrequencies& corners, const Band& band) {
    // Builds a whole plan for one circuit and drops it; callers with many circuits under the same
    // ways should keep a plan instead.
    return AcousticFigurePlan(ways, polarities, corners, band).Of(PointByPoint(electrical));
}

} // namespace crossover::acoustic
