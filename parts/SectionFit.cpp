#include "parts/SectionFit.h"

#include "circuit/BlockTransfer.h"
#include "circuit/Butterworth.h"
#include "circuit/CircuitLimits.h"
#include "circuit/CrossoverTopology.h"
#include "circuit/FindCrossing.h"
#include "circuit/HalfPower.h"
#include "circuit/Polynomial.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace crossover::parts {
namespace {

using circuit::BlockOf;
using circuit::BlockTransfer;
using circuit::Netlist;
using circuit::PartKind;
using circuit::Polynomial;

using circuit::HalfPowerDb;
// The ideal section lies above -20 dB up to x = 99^(1/6) past its corner, |H|^2 = 1 / (1 + x^6).
const double StopBandEdge = std::pow(99.0, 1.0 / 6.0);
constexpr int CheckPoints = 41;    // for choosing among candidates
constexpr int MeasurePoints = 401; // for the figures of the winner

// A section's seven parts, split by kind: the parts chosen from the capacitor series, and the
// parts solved for and then taken from the resistor series.
struct SectionParts {
    std::array<PartIndex, 7> all;
    std::array<PartIndex, 4> capacitors;
    std::size_t capacitorCount = 0;
    std::array<PartIndex, 4> resistors;
    std::size_t resistorCount = 0;
};

constexpr SectionParts PartsOf(calc::SectionKind section) {
    const auto& b = BlockOf(section);
    SectionParts p{
        {b.series[0], b.series[1], b.series[2], b.shunt1, b.shunt2, b.bridge, b.feedback},
        {},
        0,
        {},
        0};
    for (const PartIndex part : p.all) {
        if (Netlist[part].kind == PartKind::Capacitor) {
            p.capacitors[p.capacitorCount++] = part;
        } else {
            p.resistors[p.resistorCount++] = part;
        }
    }
    return p;
}

BlockTransfer<Polynomial> IdealTransfer(calc::SectionKind section, const PartValues& values) {
    return circuit::SolveBlock(section, values, circuit::OpAmpModel::Ideal, Polynomial::S());
}

// The resistor through which a block hangs on its op-amp, when it has one: the feed of the
// high-passes.
constexpr std::optional<PartIndex> FeedOf(calc::SectionKind section) {
    const circuit::BlockDrive& drive = circuit::BlockDrives[static_cast<std::size_t>(section)];
    return drive.throughFeed ? std::optional(drive.feed) : std::nullopt;
}

// The gain far into the pass band of a block alone: at s -> infinity for a high-pass (numerator
// s^3 c1 c2 c3), at s -> 0 for a low-pass.
double PassBandGain(const BlockTransfer<Polynomial>& t, bool highPass) {
    const int k = highPass ? t.numerator.degree() : 0;
    return std::abs(t.numerator[k] / t.denominator[k]);
}

// A section as it stands in the circuit, an ideal source and ideal op-amps around it: behind
// its feed resistor when it has one. The feed in series with the drive current Id = Vd Y gives
// Vd = Vs / (1 + Rfeed Y), so that the denominator gains Rfeed times the input numerator.
struct SectionResponse {
    BlockTransfer<Polynomial> transfer;
    double gain; // far into the pass band
};

// How far into the pass band deviations are checked; beyond, they settle to the gain's error.
constexpr double PassBandReach = 10;

SectionResponse ResponseOf(calc::SectionKind section, const PartValues& values, double targetHz) {
    BlockTransfer<Polynomial> t = IdealTransfer(section, values);
    const bool highPass = circuit::IsHighPass(section);
    const auto feed = FeedOf(section);
    if (!feed) {
        return {t, PassBandGain(t, highPass)};
    }
    t.denominator = t.denominator + t.inputNumerator * values[*feed];
    // Behind the feed a high-pass falls again far above its corner, where its capacitors'
    // impedance meets the feed's: its gain is read where the check ends, the ideal flat there
    // to 1e-7 dB.
    const double omega =
        2 * std::numbers::pi * targetHz * (highPass ? PassBandReach : 1 / PassBandReach);
    return {t, std::sqrt(std::norm(t.numerator.AtImaginary(omega)) /
                         std::norm(t.denominator.AtImaginary(omega)))};
}

// A high-pass block's gain far into its pass band, where every capacitor conducts far better
// than any resistor: the inverting input and, through the third series capacitor into the
// feedback resistor, node 2 sit at ground, node 1 divides the drive between the first two series
// capacitors, and the bridge capacitor returns the second one's current: |gain| =
// Cs1 Cs2 / (Cbridge (Cs1 + Cs2)). The leading coefficients of the nodal elimination, without
// forming it: a fit orders tens of thousands of capacitor choices by this gain.

// Points from the ideal's -20 dB edge in the stop band, through the corner, to PassBandReach
// into the pass band: omega and 1 + x^6 of the ideal section there.
struct CheckGrid {
    std::vector<double> omega;
    std::vector<double> idealInversePower;
};

CheckGrid MakeGrid(bool highPass, double corner, int points) {
    CheckGrid grid;
    const double stop = std::log(StopBandEdge);
    const double pass = -std::log(PassBandReach);
    for (int i = 0; i < points; ++i) {
        // x from the stop-band edge to the pass band; x = 1 falls on a point when points is odd.
        const double u = stop + (pass - stop) * i / (points - 1);
        const double x = std::exp(u);
        const double f = highPass ? corner / x : corner * x;
        grid.omega.push_back(2 * std::numbers::pi * f);
        grid.idealInversePower.push_back(1 + std::pow(x, 6));
    }
    return grid;
}

// The dB of a set of power ratios farthest from 0, signed, from their extremes: two logarithms
// in all.
class WorstRatio {
public:
    void Add(double powerRatio) {
        low_ = std::min(low_, powerRatio);
        high_ = std::max(high_, powerRatio);
    }
    double Db() const {
        const double louder = 10 * std::log10(high_);
        const double quieter = 10 * std::log10(low_);
        return louder >= -quieter ? louder : quieter;
    }

private:
    double low_ = 1.0, high_ = 1.0;
};

double WorstDeviationDb(const SectionResponse& r, const CheckGrid& grid) {
    const BlockTransfer<Polynomial>& t = r.transfer;
    WorstRatio worst;
    worst.Add(r.gain * r.gain);
    for (std::size_t i = 0; i < grid.omega.size(); ++i) {
        const double n = std::norm(t.numerator.AtImaginary(grid.omega[i]));
        const double d = std::norm(t.denominator.AtImaginary(grid.omega[i]));
        worst.Add(n / d * grid.idealInversePower[i]);
    }
    return worst.Db();
}

// How far the section's denominator is from the Butterworth one, s^3 + 2w s^2 + 2w^2 s + w^3
// (the same for a high-pass and a low-pass), in the logarithms of its normalised coefficients;
// and, when the resistors can set it, how far the pass-band gain is from 1.
struct Residuals {
    std::array<double, 4> r{};
    bool valid = false;
};

Residuals ResidualsOf(calc::SectionKind section, const PartValues& values, double omega,
                      std::size_t count) {
    const auto t = IdealTransfer(section, values);
    const Polynomial& d = t.denominator;
    Residuals out;
    if (d.degree() != 3) {
        return out;
    }
    const std::array<double, 3> target{omega * omega * omega, 2 * omega * omega, 2 * omega};
    for (int k = 0; k < 3; ++k) {
        const double ratio = d[k] / d[3] / target[k];
        if (!(ratio > 0) || !std::isfinite(ratio)) {
            return out;
        }
        out.r[k] = std::log(ratio);
    }
    if (count == 4) {
        out.r[3] = std::log(PassBandGain(t, circuit::IsHighPass(section)));
    }
    out.valid = true;
    return out;
}

double SquaredNorm(const Residuals& r, std::size_t count) {
    double sum = 0;
    for (std::size_t k = 0; k < count; ++k) {
        sum += r.r[k] * r.r[k];
    }
    return sum;
}

// Solves a * x = b for n <= 4 by elimination with partial pivoting; false when singular.
bool SolveSmall(std::array<std::array<double, 4>, 4> a, std::array<double, 4> b, std::size_t n,
                std::array<double, 4>& x) {
    for (std::size_t col = 0; col < n; ++col) {
        std::size_t pivot = col;
        for (std::size_t row = col + 1; row < n; ++row) {
            if (std::abs(a[row][col]) > std::abs(a[pivot][col])) {
                pivot = row;
            }
        }
        if (!(std::abs(a[pivot][col]) > 1e-14)) {
            return false;
        }
        std::swap(a[col], a[pivot]);
        std::swap(b[col], b[pivot]);
        for (std::size_t row = col + 1; row < n; ++row) {
            const double factor = a[row][col] / a[col][col];
            for (std::size_t k = col; k < n; ++k) {
                a[row][k] -= factor * a[col][k];
            }
            b[row] -= factor * b[col];
        }
    }
    for (std::size_t col = n; col-- > 0;) {
        double sum = b[col];
        for (std::size_t k = col + 1; k < n; ++k) {
            sum -= a[col][k] * x[k];
        }
        x[col] = sum / a[col][col];
    }
    return true;
}

// Newton's method on the logarithms of the resistances, from the values given, with the step
// halved until the residuals shrink. True when the section is the exact Butterworth section.
bool SolveResistors(calc::SectionKind section, const SectionParts& parts, double omega,
                    PartValues& values, FitWork* work) {
    if (work != nullptr) {
        ++work->resistorSolves;
    }
    const std::size_t n = parts.resistorCount;
    Residuals current = ResidualsOf(section, values, omega, n);
    if (!current.valid) {
        return false;
    }
    for (int iteration = 0; iteration < 40; ++iteration) {
        const double norm = SquaredNorm(current, n);
        if (norm < 1e-24) {
            return true;
        }
        constexpr double h = 1e-7;
        std::array<std::array<double, 4>, 4> jacobian{};
        for (std::size_t j = 0; j < n; ++j) {
            PartValues nudged = values;
            nudged[parts.resistors[j]] *= std::exp(h);
            const Residuals r = ResidualsOf(section, nudged, omega, n);
            if (!r.valid) {
                return false;
            }
            for (std::size_t k = 0; k < n; ++k) {
                jacobian[k][j] = (r.r[k] - current.r[k]) / h;
            }
        }
        std::array<double, 4> step{};
        std::array<double, 4> minus{};
        for (std::size_t k = 0; k < n; ++k) {
            minus[k] = -current.r[k];
        }
        if (!SolveSmall(jacobian, minus, n, step)) {
            return false;
        }
        bool improved = false;
        for (double damping = 1.0; damping > 1e-3 && !improved; damping /= 2) {
            PartValues trial = values;
            for (std::size_t j = 0; j < n; ++j) {
                trial[parts.resistors[j]] *= std::exp(damping * step[j]);
            }
            const Residuals r = ResidualsOf(section, trial, omega, n);
            if (r.valid && SquaredNorm(r, n) < norm) {
                values = trial;
                current = r;
                improved = true;
            }
        }
        if (!improved) {
            return false;
        }
    }
    return SquaredNorm(current, n) < 1e-20;
}

constexpr ValueRange AnyValue{0, INFINITY};

// How far, in decades and then some, a value lies outside a range: 0 within it, above 1000
// outside, so that one part outside outweighs any score within.
double OutOfRange(const ValueRange& range, double value) {
    const double below = std::log10(range.lowest / value);
    const double above = std::log10(value / range.highest);
    const double beyond = std::max(below, above);
    return beyond > 1e-9 ? 1000 + beyond : 0;
}

// The members of a series within a factor window of a value, at most the most nearest to it
// in ratio, in ascending order.
std::vector<double> MembersNear(Series series, double value, double window, std::size_t most,
                                const ValueRange& range) {
    std::vector<double> members;
    std::vector<double> outside;
    double member = NeighboursOf(series, value / window).above;
    while (member <= value * window * (1 + 1e-12)) {
        (OutOfRange(range, member) > 0 ? outside : members).push_back(member);
        member = NeighboursOf(series, member * (1 + 1e-6)).above;
    }
    if (members.empty()) {
        // None within the range: the range cannot be kept, the window can.
        members = outside;
    }
    while (members.size() > most) {
        // Drop whichever end lies farther from the value.
        if (std::abs(std::log(members.front() / value)) >
            std::abs(std::log(members.back() / value))) {
            members.erase(members.begin());
        } else {
            members.pop_back();
        }
    }
    return members;
}

// How far from its own value each capacitor may go: three steps of its series, and never less
// than a factor 1.8, so that a fine series still offers ratios between the parts. When the
// capacitors alone set the gain, a wider choice (a factor 3.2) finds ratios that set it better;
// only the best of those go on to the resistors, so the width costs little there.
double CapacitorWindow(Series series, bool gainLimited) {
    const double steps = static_cast<double>(MantissasOf(series).size());
    return std::max(std::pow(10.0, 3.0 / steps), gainLimited ? 3.2 : 1.8);
}

// The most capacitor values tried for each capacitor: about what the window holds of E12. The
// window of a fine series holds far more (E96: some fifty), and the choices multiply over a
// section's four capacitors; the nearest ones suffice there, the series being fine.
std::size_t CapacitorChoices(bool gainLimited) {
    return gainLimited ? 16 : 8;
}

// When the resistors are fewer than the four conditions (three of shape, one of gain), the
// capacitors alone set the pass-band gain; only this many capacitor choices with the smallest
// gain error then go on to the resistor solution.
constexpr std::size_t GainLimitedChoices = 96;

// The standard values tried for each solved resistor: its neighbours below and above, or with
// 4 the next ones beyond them too.
constexpr std::size_t ResistorChoices = 2;

// Slope of the ideal section's level at its corner: 10 / ln 10 * 6 x^6 / (1 + x^6) at x = 1,
// dB per unit of ln f; turns a level error there into the corner's relative error.
constexpr double CornerSlopeDbPerNeper = 30 / std::numbers::ln10;

// The worst of the deviation and the corner's error, each against the fit's aim (0.05 dB,
// 0.5 %), so that neither is bought with the other.
double Score(const SectionResponse& r, const CheckGrid& grid, double omegaCorner) {
    const BlockTransfer<Polynomial>& t = r.transfer;
    const double gain = r.gain;
    const double levelAtCorner =
        10 * std::log10(std::norm(t.numerator.AtImaginary(omegaCorner)) /
                        std::norm(t.denominator.AtImaginary(omegaCorner)) / (gain * gain));
    const double cornerPercent = (levelAtCorner - HalfPowerDb) / CornerSlopeDbPerNeper * 100;
    return std::max(std::abs(WorstDeviationDb(r, grid)) / 0.05, std::abs(cornerPercent) / 0.5);
}

} // namespace

SectionFigures MeasureSection(calc::SectionKind section, const PartValues& values,
                              double targetHz) {
    const bool highPass = circuit::IsHighPass(section);
    const SectionResponse response = ResponseOf(section, values, targetHz);
    const auto& t = response.transfer;
    const double gainDb = 20 * std::log10(response.gain);
    const auto levelDb = [&](double f) {
        const double omega = 2 * std::numbers::pi * f;
        return 10 * std::log10(std::norm(t.numerator.AtImaginary(omega)) /
                               std::norm(t.denominator.AtImaginary(omega)));
    };
    // Relative to the input, as every -3 dB point of the program.
    const auto corner = circuit::HalfPowerCrossing(levelDb, targetHz / 2, targetHz * 2);
    const double f3db = corner ? *corner : std::nan("");
    return {f3db, (f3db - targetHz) / targetHz * 100,
            WorstDeviationDb(response, MakeGrid(highPass, targetHz, MeasurePoints)), gainDb};
}

double HighPassGain(calc::SectionKind section, const PartValues& values) {
    const auto& b = BlockOf(section);
    const double c1 = values[b.series[0]], c2 = values[b.series[1]];
    return c1 * c2 / (values[b.bridge] * (c1 + c2));
}

double ImpedanceLevel(calc::SectionKind section, double targetHz, const FitOptions& options) {
    if (const auto& given = options.impedance[static_cast<std::size_t>(section)]) {
        return *given;
    }
    const PartValues nominal = circuit::NominalValues({targetHz, targetHz, targetHz, targetHz});
    double rLow = INFINITY, rHigh = 0, cLow = INFINITY, cHigh = 0;
    for (const PartIndex part : PartsOf(section).all) {
        const bool capacitor = Netlist[part].kind == PartKind::Capacitor;
        double& low = capacitor ? cLow : rLow;
        double& high = capacitor ? cHigh : rHigh;
        low = std::min(low, nominal[part]);
        high = std::max(high, nominal[part]);
    }
    // The factor k multiplies the resistors and divides the capacitors: the room for it runs
    // from the highest of the lower bounds to the lowest of the upper bounds. Its middle, in
    // ratio, leaves the fit's choices room either way; when there is no room, the same middle
    // shares the shortfall equally between the bounds that clash.
    const double lowest =
        std::max(options.resistorRange.lowest / rLow, cHigh / options.capacitorRange.highest);
    const double highest =
        std::min(options.resistorRange.highest / rHigh, cLow / options.capacitorRange.lowest);
    // Behind the feed, the smaller the capacitors the less the feed takes from the pass band:
    // a high-pass stands three quarters of the way up.
    const double up = FeedOf(section) ? 0.75 : 0.5;
    return std::exp((1 - up) * std::log(lowest) + up * std::log(highest));
}

bool SolveExactResistors(calc::SectionKind section, double targetHz, PartValues& values) {
    return SolveResistors(section, PartsOf(section), 2 * std::numbers::pi * targetHz, values,
                          nullptr);
}

namespace {

// The fit of one section at an impedance level; ranged: the ranges bound the fit's choices too.
SectionFit FitSectionAt(calc::SectionKind section, double targetHz, const FitOptions& options,
                        double level, bool ranged, PartValues& values, FitWork* work) {
    const SectionParts parts = PartsOf(section);
    const bool highPass = circuit::IsHighPass(section);
    const double omega = 2 * std::numbers::pi * targetHz;
    PartValues nominal = circuit::NominalValues({targetHz, targetHz, targetHz, targetHz});
    PartValues start = values;
    for (const PartIndex part : parts.all) {
        nominal[part] *= Netlist[part].kind == PartKind::Capacitor ? 1 / level : level;
        start[part] = nominal[part];
    }

    std::array<std::vector<double>, 4> choices;
    std::size_t combinations = 1;
    for (std::size_t c = 0; c < parts.capacitorCount; ++c) {
        const bool gainLimited = parts.resistorCount < 4;
        choices[c] =
            MembersNear(options.capacitors, nominal[parts.capacitors[c]],
                        CapacitorWindow(options.capacitors, gainLimited),
                        CapacitorChoices(gainLimited), ranged ? options.capacitorRange : AnyValue);
        combinations *= choices[c].size();
    }
    const auto place = [&](std::size_t combination, PartValues& v) {
        for (std::size_t c = 0; c < parts.capacitorCount; ++c) {
            v[parts.capacitors[c]] = choices[c][combination % choices[c].size()];
            combination /= choices[c].size();
        }
    };

    // (gain error, combination); the error as max(g, 1 / g), which orders as |ln g| does
    // without a logarithm for each of the tens of thousands of choices.
    std::vector<std::pair<double, std::size_t>> order;
    order.reserve(combinations);
    PartValues placed = start; // place() sets every capacitor of the section each time
    for (std::size_t k = 0; k < combinations; ++k) {
        double gainError = 0;
        if (parts.resistorCount < 4) {
            place(k, placed);
            const double gain = HighPassGain(section, placed);
            gainError = std::max(gain, 1 / gain);
        }
        order.emplace_back(gainError, k);
    }
    if (parts.resistorCount < 4 && order.size() > GainLimitedChoices) {
        std::partial_sort(order.begin(), order.begin() + GainLimitedChoices, order.end());
        order.resize(GainLimitedChoices);
    }

    const CheckGrid grid = MakeGrid(highPass, targetHz, CheckPoints);
    double bestScore = INFINITY;
    PartValues best = start;
    for (const auto& [gainError, k] : order) {
        PartValues trial = start;
        place(k, trial);
        // Capacitors k times smaller want resistors k times larger for the same corner.
        double logScale = 0;
        for (std::size_t c = 0; c < parts.capacitorCount; ++c) {
            logScale += std::log(nominal[parts.capacitors[c]] / trial[parts.capacitors[c]]);
        }
        for (std::size_t r = 0; r < parts.resistorCount; ++r) {
            trial[parts.resistors[r]] *= std::exp(logScale / parts.capacitorCount);
        }
        if (!SolveResistors(section, parts, omega, trial, work)) {
            continue;
        }
        // Each resistor at the two members on either side of its exact value.
        std::array<std::array<double, 4>, 4> members;
        for (std::size_t r = 0; r < parts.resistorCount; ++r) {
            const Neighbours n = NeighboursOf(options.resistors, trial[parts.resistors[r]]);
            members[r] = {NeighboursOf(options.resistors, n.below * (1 - 1e-6)).below, n.below,
                          n.above, NeighboursOf(options.resistors, n.above * (1 + 1e-6)).above};
        }
        constexpr std::size_t firstChoice = (4 - ResistorChoices) / 2;
        std::size_t resistorCombinations = 1;
        for (std::size_t r = 0; r < parts.resistorCount; ++r) {
            resistorCombinations *= ResistorChoices;
        }
        for (std::size_t m = 0; m < resistorCombinations; ++m) {
            std::size_t digits = m;
            for (std::size_t r = 0; r < parts.resistorCount; ++r) {
                trial[parts.resistors[r]] = members[r][firstChoice + digits % ResistorChoices];
                digits /= ResistorChoices;
            }
            double score = Score(ResponseOf(section, trial, targetHz), grid, omega);
            if (ranged) {
                // A resistor outside the range loses to any within it, but is kept when no
                // choice of capacitors brings them all in.
                for (std::size_t r = 0; r < parts.resistorCount; ++r) {
                    score += OutOfRange(options.resistorRange, trial[parts.resistors[r]]);
                }
            }
            if (work != nullptr) {
                ++work->candidatesScored;
            }
            if (score < bestScore) {
                bestScore = score;
                best = trial;
            }
        }
    }
    if (!std::isfinite(bestScore)) {
        // No capacitor choice admits the exact section: round every part to its nearest member.
        for (const PartIndex part : parts.all) {
            const bool capacitor = Netlist[part].kind == PartKind::Capacitor;
            best[part] =
                NearestMember(capacitor ? options.capacitors : options.resistors, start[part]);
        }
    }
    for (const PartIndex part : parts.all) {
        values[part] = best[part];
    }
    return {section, targetHz, level, MeasureSection(section, values, targetHz)};
}

// The admittance with which a high-pass block loads the feed at a frequency, by the ideal
// op-amps: its drive current over its drive voltage.
double FeedLoadAt(calc::SectionKind section, const PartValues& values, double hz) {
    const auto t = IdealTransfer(section, values);
    const double omega = 2 * std::numbers::pi * hz;
    return std::abs(t.inputNumerator.AtImaginary(omega) / t.denominator.AtImaginary(omega));
}

// Each raise multiplies a high-pass's level by this; the raises stop after MostRaises (a factor
// of 4096), where a level raised further would set resistors of hundreds of megohms.
const double RaiseStep = std::sqrt(2.0);
constexpr int MostRaises = 24;

} // namespace

SectionFit FitSection(calc::SectionKind section, double targetHz, const FitOptions& options,
                      PartValues& values, FitWork* work) {
    const bool given = options.impedance[static_cast<std::size_t>(section)].has_value();
    SectionFit fit = FitSectionAt(section, targetHz, options,
                                  ImpedanceLevel(section, targetHz, options), !given, values, work);
    fit.givenImpedance = given;
    return fit;
}

double FitGoalDb(const FitOptions& options) {
    const bool fine = options.capacitors >= Series::E12 && options.resistors >= Series::E48;
    return fine ? 0.1 : 0.3;
}

bool CrossoverFit::leftRanges() const {
    return std::any_of(sections.begin(), sections.end(), [](const SectionFit& s) {
        return s.impedanceFactor != s.rangeImpedanceFactor;
    });
}

base::Checked<CrossoverFit> FitCrossover(const SectionFrequencies& frequencies,
                                         const FitOptions& options, FitWork* work) {
    if (const auto checked = circuit::CheckFrequencies(frequencies); !checked) {
        return base::Checked<CrossoverFit>::Failure(checked.error());
    }
    CrossoverFit fit{circuit::NominalValues(frequencies), {}, 0, {}, {}};
    if (const auto checked = circuit::CheckValues(fit.values, frequencies); !checked) {
        return base::Checked<CrossoverFit>::Failure(checked.error());
    }
    // A factor given for a section scales its parts before the fit: they must still be parts a
    // circuit can have, or the fit searches series far beyond any part for a long time.
    PartValues scaled = fit.values;
    for (std::size_t s = 0; s < frequencies.size(); ++s) {
        if (const auto& factor = options.impedance[s]) {
            for (const PartIndex part : PartsOf(static_cast<calc::SectionKind>(s)).all) {
                scaled[part] *= Netlist[part].kind == PartKind::Capacitor ? 1 / *factor : *factor;
            }
        }
    }
    if (const auto checked = circuit::CheckValues(scaled, frequencies); !checked) {
        return base::Checked<CrossoverFit>::Failure("with the impedance factors given, " +
                                                    checked.error());
    }
    for (std::size_t s = 0; s < frequencies.size(); ++s) {
        fit.sections[s] = FitSection(static_cast<calc::SectionKind>(s), frequencies[s], options,
                                     fit.values, work);
    }
    fit.goalDb = FitGoalDb(options);
    const CalculatorReference calculator(frequencies, FitCheckOpAmp);
    const auto check = [&](const PartValues& values) {
        if (work != nullptr) {
            ++work->wholeCircuitChecks;
        }
        return calculator.DeviationOf(values);
    };
    fit.built = check(fit.values);
    fit.atRangeLevels = fit.built;
    // The feed carries both high-passes' input currents: above a low corner their capacitors
    // are a few tens of ohms at 20 kHz beside the feed's 150, and every output behind the feed
    // loses level. A higher level (smaller capacitors) is the cure.
    const auto feedLossDb = [&](const PartValues& values, double hz) {
        const double feed = values[circuit::BlockDrives[0].feed];
        double load = 0;
        for (const calc::SectionKind s : {calc::SectionKind::High, calc::SectionKind::MidHigh}) {
            load += FeedLoadAt(s, values, hz);
        }
        return 20 * std::log10(1 + feed * load);
    };
    // The raises aim a little inside the goal: a check of finer points than the fit's may find
    // a peak between them.
    const double aimDb = 0.8 * fit.goalDb;
    CrossoverFit best = fit;
    for (int raise = 0; raise < MostRaises && std::abs(fit.built.Worst().deviationDb) > aimDb;
         ++raise) {
        // Raising a level where the feed is barely loaded, or where the worst output lies too
        // loud or the feed takes little of its loss, would only move parts out of range.
        const OutputDeviation& worst = fit.built.Worst();
        const double feedLoss = feedLossDb(fit.values, worst.atHz);
        if (!(worst.deviationDb < 0) || feedLoss < fit.goalDb / 10 ||
            feedLoss < std::abs(worst.deviationDb) / 3) {
            break;
        }
        // The free high-pass that loads the feed most; none when the heavier load is a given
        // level's, which raising the other barely relieves.
        std::optional<calc::SectionKind> heaviest;
        double most = 0, total = 0;
        for (const calc::SectionKind s : {calc::SectionKind::High, calc::SectionKind::MidHigh}) {
            const double load = FeedLoadAt(s, fit.values, worst.atHz);
            total += load;
            if (!fit.sections[static_cast<std::size_t>(s)].givenImpedance && load > most) {
                heaviest = s;
                most = load;
            }
        }
        if (!heaviest || most < total / 2) {
            break;
        }
        const auto index = static_cast<std::size_t>(*heaviest);
        SectionFit& section = fit.sections[index];
        const double rangeLevel = section.rangeImpedanceFactor;
        section = FitSectionAt(*heaviest, frequencies[index], options,
                               section.impedanceFactor * RaiseStep, false, fit.values, work);
        section.rangeImpedanceFactor = rangeLevel;
        fit.built = check(fit.values);
        if (std::abs(fit.built.Worst().deviationDb) < std::abs(best.built.Worst().deviationDb)) {
            best = fit;
        }
    }
    // Beyond the aim with the feed relieved, what is left is a section's own rounding against
    // the op-amps around it: the section behind the worst output is refitted at levels a little
    // either side, whose standard values round the other way, and the best is kept.
    if (std::abs(best.built.Worst().deviationDb) > aimDb) {
        const OutputDeviation worst = best.built.Worst();
        calc::SectionKind section = calc::SectionKind::High;
        if (worst.output == circuit::Output::Low) {
            section = calc::SectionKind::Low;
        } else if (worst.output == circuit::Output::Mid) {
            const double toLower = std::abs(std::log(worst.atHz / frequencies[1]));
            const double toUpper = std::abs(std::log(worst.atHz / frequencies[2]));
            section = toLower < toUpper ? calc::SectionKind::MidHigh : calc::SectionKind::MidLow;
        }
        const auto index = static_cast<std::size_t>(section);
        const SectionFit start = best.sections[index];
        const bool ranged = start.impedanceFactor == start.rangeImpedanceFactor;
        for (const double step : {1.0 / 8, -1.0 / 8, 1.0 / 4, -1.0 / 4, 3.0 / 8, -3.0 / 8, 1.0 / 2,
                                  -1.0 / 2, 3.0 / 4, -3.0 / 4, 1.0, -1.0}) {
            if (start.givenImpedance) {
                break;
            }
            CrossoverFit trial = best;
            SectionFit& refit = trial.sections[index];
            refit =
                FitSectionAt(section, frequencies[index], options,
                             start.impedanceFactor * std::exp2(step), ranged, trial.values, work);
            refit.rangeImpedanceFactor =
                ranged ? refit.impedanceFactor : start.rangeImpedanceFactor;
            trial.built = check(trial.values);
            if (std::abs(trial.built.Worst().deviationDb) <
                std::abs(best.built.Worst().deviationDb)) {
                best = trial;
            }
        }
    }
    // The fitted parts too: a series' nearest member of a value beyond every part is no part.
    if (const auto checked = circuit::CheckValues(best.values, frequencies); !checked) {
        return base::Checked<CrossoverFit>::Failure(checked.error());
    }
    return best;
}

} // namespace crossover::parts
