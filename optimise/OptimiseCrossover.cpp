#include "optimise/OptimiseCrossover.h"

#include "optimise/NelderMead.h"
#include "parts/SharedWork.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <string>

namespace crossover::optimise {
namespace {

using circuit::PartValues;
using circuit::Polarities;
using circuit::Polarity;

// The coarse grid on which the screening and the first refinement run: a quarter of the
// flatness grid's density, enough to rank designs whose responses change over an octave.
constexpr int CoarsePointsPerOctave = 12;
// Corner samples screened, for four corners searched; fewer corners take fewer (a fourth fewer
// a corner) since the space shrinks by a dimension.
constexpr std::size_t ScreenedSamplesForFourCorners = 768;
// The best screened designs refined for each polarity; and of all those, the best polished on
// the flatness grid.
constexpr std::size_t RefinedCandidates = 8;
constexpr std::size_t PolishedCandidates = 3;
// Two screened designs count as the same start when their polarities agree and no corner
// differs by more than this.
constexpr double DistinctOctaves = 0.25;
// First steps of the local searches: a corner in octaves, a level in dB, a delay in ms.
constexpr double CornerStepOctaves = 0.1, LevelStepDb = 0.5, DelayStepMs = 0.05;
constexpr double ValueToleranceDb = 1e-5;
constexpr std::size_t RefineEvaluations = 2500, PolishEvaluations = 2000, TrimEvaluations = 600;
// A design outside the box costs this much a unit (octave, dB, ms) beyond it, on top of its
// value at the box's edge; one out of order costs more than any design in order.
constexpr double BoxPenaltyPerUnit = 10;
constexpr double OrderPenalty = 1e3;
// The corner steps tried with standard parts, in octaves: parts fitted for corners a 48th of an
// octave apart may differ, and steps up to a 12th of an octave reach the next choice.
constexpr std::array<double, 6> FittedCornerSteps{1.0 / 48,  -1.0 / 48, 1.0 / 24,
                                                  -1.0 / 24, 1.0 / 12,  -1.0 / 12};
constexpr int FittedRounds = 6;

constexpr std::size_t HighWay = static_cast<std::size_t>(Output::High);
constexpr std::size_t MidWay = static_cast<std::size_t>(Output::Mid);
// The ways whose level and delay are searched; the low way's stay as given.
constexpr std::array<std::size_t, 2> TrimmedWays{HighWay, MidWay};

double RoundToDigits(double value, int digits) {
    const double scale = std::pow(10.0, digits - 1 - std::floor(std::log10(value)));
    return std::round(value * scale) / scale;
}

// The i-th point of the Halton sequence in the prime base: deterministic, and evenly spread in
// every dimension at any length.
double RadicalInverse(std::size_t i, unsigned base) {
    double inverse = 0, digit = 1.0 / base;
    while (i > 0) {
        inverse += static_cast<double>(i % base) * digit;
        i /= base;
        digit /= base;
    }
    return inverse;
}

constexpr std::array<unsigned, 4> HaltonBases{2, 3, 5, 7};

// The part values of corners: the calculator's at the problem's precision, or the standard
// series' fitted for the whole circuit, each fit kept for when its corners come back.
class CircuitValues {
public:
    CircuitValues(circuit::ValuePrecision precision, std::optional<parts::FitOptions> fit)
        : precision_(precision)
        , fit_(std::move(fit)) {}

    PartValues For(const SectionFrequencies& corners) {
        if (!fit_) {
            return circuit::NominalValues(corners, precision_);
        }
        // The whole crossover fitted as parts fits it: a section's level depends on the other
        // high-pass's, through the feed they share.
        auto fitted = fits_.find(corners);
        if (fitted == fits_.end()) {
            const auto fit = parts::FitCrossover(corners, *fit_);
            fitted =
                fits_.emplace(corners, fit ? fit->values : circuit::NominalValues(corners)).first;
        }
        return fitted->second;
    }
    bool Fitted() const { return fit_.has_value(); }
    std::size_t Fits() const { return fits_.size(); }

private:
    circuit::ValuePrecision precision_;
    std::optional<parts::FitOptions> fit_;
    std::map<SectionFrequencies, PartValues> fits_;
};

// The searched quantities as one vector: the free corners in log2 of hertz, then the trimmed
// ways' levels in dB, then their searched delays in ms, each within its box.
class Encoding {
public:
    Encoding(const OptimiseProblem& problem, const CornerSpace& space)
        : given_(problem.given) {
        for (std::size_t s = 0; s < 4; ++s) {
            if (problem.vary.corners && !space.fixed[s]) {
                freeCorners_.push_back(s);
                lower_.push_back(std::log2(space.ranges[s].lowHz));
                upper_.push_back(std::log2(space.ranges[s].highHz));
                steps_.push_back(CornerStepOctaves);
            }
        }
        levels_ = problem.vary.levels;
        delays_ = problem.vary.delays;
        for (std::size_t k = 0; levels_ && k < TrimmedWays.size(); ++k) {
            const double given = problem.given.levelsDb[TrimmedWays[k]];
            lower_.push_back(given - LevelReachDb);
            upper_.push_back(given + LevelReachDb);
            steps_.push_back(LevelStepDb);
        }
        for (std::size_t k = 0; delays_ && k < TrimmedWays.size(); ++k) {
            lower_.push_back(-DelayReachSeconds * 1e3);
            upper_.push_back(DelayReachSeconds * 1e3);
            steps_.push_back(DelayStepMs);
        }
    }

    std::size_t Size() const { return lower_.size(); }
    std::size_t FreeCorners() const { return freeCorners_.size(); }
    const std::vector<std::size_t>& FreeCornerSections() const { return freeCorners_; }
    std::span<const double> Steps() const { return steps_; }
    std::vector<double> TrimSteps() const {
        return {steps_.begin() + static_cast<std::ptrdiff_t>(freeCorners_.size()), steps_.end()};
    }

    std::vector<double> Encode(const CrossoverDesign& design) const {
        std::vector<double> x;
        for (const std::size_t s : freeCorners_) {
            x.push_back(std::log2(design.corners[s]));
        }
        const std::vector<double> trims = EncodeTrims(design.trims);
        x.insert(x.end(), trims.begin(), trims.end());
        return x;
    }
    std::vector<double> EncodeTrims(const WayTrims& trims) const {
        std::vector<double> x;
        for (std::size_t k = 0; levels_ && k < TrimmedWays.size(); ++k) {
            x.push_back(trims.levelsDb[TrimmedWays[k]]);
        }
        for (std::size_t k = 0; delays_ && k < TrimmedWays.size(); ++k) {
            const std::size_t w = TrimmedWays[k];
            x.push_back((trims.delaysS[w] - given_.delaysS[w]) * 1e3);
        }
        return x;
    }

    // The design that x stands for, x clamped into its box, over base for what x leaves out; and
    // how far x lay outside the box, in its units.
    CrossoverDesign Decode(std::span<const double> x, const CrossoverDesign& base,
                           double& outside) const {
        CrossoverDesign design = base;
        outside = 0;
        std::size_t k = 0;
        const auto take = [&]() {
            const double v = std::clamp(x[k], lower_[k], upper_[k]);
            outside += std::abs(x[k] - v);
            ++k;
            return v;
        };
        for (const std::size_t s : freeCorners_) {
            design.corners[s] = std::exp2(take());
        }
        DecodeTrims(design.trims, take);
        return design;
    }
    WayTrims DecodeTrims(std::span<const double> x, const WayTrims& base, double& outside) const {
        WayTrims trims = base;
        outside = 0;
        std::size_t k = 0;
        const std::size_t offset = freeCorners_.size();
        const auto take = [&]() {
            const double v = std::clamp(x[k], lower_[offset + k], upper_[offset + k]);
            outside += std::abs(x[k] - v);
            ++k;
            return v;
        };
        DecodeTrims(trims, take);
        return trims;
    }

    // The corners of the unit cube's point u, in the boxes of the free corners.
    void PlaceCorners(std::span<const double> u, SectionFrequencies& corners) const {
        for (std::size_t i = 0; i < freeCorners_.size(); ++i) {
            corners[freeCorners_[i]] = std::exp2(lower_[i] + u[i] * (upper_[i] - lower_[i]));
        }
    }

private:
    // The trims from the values that take gives in turn, the levels first.
    template <class Take> void DecodeTrims(WayTrims& trims, const Take& take) const {
        for (std::size_t k = 0; levels_ && k < TrimmedWays.size(); ++k) {
            trims.levelsDb[TrimmedWays[k]] = take();
        }
        for (std::size_t k = 0; delays_ && k < TrimmedWays.size(); ++k) {
            const std::size_t w = TrimmedWays[k];
            trims.delaysS[w] = given_.delaysS[w] + take() * 1e-3;
        }
    }

    WayTrims given_;
    std::vector<std::size_t> freeCorners_;
    bool levels_ = false, delays_ = false;
    std::vector<double> lower_, upper_, steps_;
};

struct Candidate {
    double value;
    CrossoverDesign design;
};

// The polarities tried: as given, and when polarity is searched, with the high way, the mid-range
// way or both reversed besides; reversing all three changes no level.
std::vector<Polarities> PolaritiesTried(const OptimiseProblem& problem) {
    std::vector<Polarities> tried{problem.given.polarities};
    if (problem.vary.polarity) {
        const auto flip = [](Polarities p, std::size_t w) {
            p.of[w] = p.of[w] == Polarity::Reversed ? Polarity::AsWired : Polarity::Reversed;
            return p;
        };
        const Polarities given = problem.given.polarities;
        tried.push_back(flip(given, HighWay));
        tried.push_back(flip(given, MidWay));
        tried.push_back(flip(flip(given, HighWay), MidWay));
    }
    return tried;
}

bool SamePolarities(const Polarities& a, const Polarities& b) {
    return a.of == b.of;
}

// The trimmed ways' levels that flatten one circuit's sum on the coarse grid, by a compass search
// from the levels given: cheap, and close enough to rank the circuit among others.
WayTrims ScreenLevels(const PowerTerms& terms, WayTrims trims, double& value, std::size_t& trials) {
    const WayTrims given = trims;
    value = terms.DeviationOf(trims.levelsDb, trims.polarities);
    ++trials;
    constexpr std::array<std::array<double, 2>, 6> Directions{
        {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}}};
    for (double step = 2.0; step >= 0.05; step /= 2) {
        bool moved = true;
        while (moved) {
            moved = false;
            for (const auto& d : Directions) {
                WayTrims trial = trims;
                for (std::size_t k = 0; k < TrimmedWays.size(); ++k) {
                    const std::size_t w = TrimmedWays[k];
                    trial.levelsDb[w] = std::clamp(trial.levelsDb[w] + step * d[k],
                                                   given.levelsDb[w] - LevelReachDb,
                                                   given.levelsDb[w] + LevelReachDb);
                }
                const double v = terms.DeviationOf(trial.levelsDb, trial.polarities);
                ++trials;
                if (v < value) {
                    value = v;
                    trims = trial;
                    moved = true;
                }
            }
        }
    }
    return trims;
}

// The starting designs worth refining: for each polarity, the best screened designs, no two
// alike. Each polarity has starts of its own, since its best design may screen worse than the
// others' second best and still refine to the best of all.
std::vector<Candidate> ChooseStarts(std::vector<Candidate> screened,
                                    const std::vector<Polarities>& polarities) {
    std::stable_sort(screened.begin(), screened.end(),
                     [](const Candidate& a, const Candidate& b) { return a.value < b.value; });
    const auto alike = [](const Candidate& a, const Candidate& b) {
        for (std::size_t s = 0; s < 4; ++s) {
            if (std::abs(std::log2(a.design.corners[s] / b.design.corners[s])) > DistinctOctaves) {
                return false;
            }
        }
        return true;
    };
    std::vector<Candidate> starts;
    for (const Polarities& p : polarities) {
        std::vector<Candidate> own;
        for (const Candidate& c : screened) {
            if (own.size() < RefinedCandidates && SamePolarities(c.design.trims.polarities, p) &&
                std::none_of(own.begin(), own.end(),
                             [&](const Candidate& s) { return alike(s, c); })) {
                own.push_back(c);
            }
        }
        starts.insert(starts.end(), own.begin(), own.end());
    }
    return starts;
}

// The design's rounded form: searched corners to CornerDigits, searched levels to 0.01 dB and
// searched delays to 0.1 microsecond; what is given stays exactly as given.
CrossoverDesign Rounded(const CrossoverDesign& design, const Encoding& encoding,
                        const OptimiseProblem& problem) {
    CrossoverDesign rounded = design;
    for (const std::size_t s : encoding.FreeCornerSections()) {
        rounded.corners[s] = RoundToDigits(design.corners[s], CornerDigits);
    }
    for (const std::size_t w : TrimmedWays) {
        if (problem.vary.levels) {
            rounded.trims.levelsDb[w] = std::round(design.trims.levelsDb[w] * 100) / 100;
        }
        if (problem.vary.delays) {
            const double searched = design.trims.delaysS[w] - problem.given.delaysS[w];
            rounded.trims.delaysS[w] = problem.given.delaysS[w] + std::round(searched * 1e7) / 1e7;
        }
    }
    return rounded;
}

class Search {
public:
    Search(const OptimiseProblem& problem, const CornerSpace& space)
        : problem_(problem)
        , space_(space)
        , encoding_(problem, space)
        , coarse_(FlatnessGrid(problem.band, CoarsePointsPerOctave, problem.targetSlopeDbPerOctave),
                  problem.drivers, problem.model, problem.directions, problem.objective)
        , fine_(FlatnessGrid(problem.band, FlatnessPointsPerOctave, problem.targetSlopeDbPerOctave),
                problem.drivers, problem.model, problem.directions, problem.objective)
        , ideal_(problem.precision, std::nullopt)
        , built_(problem.precision, problem.fit) {}

    CrossoverDesign Start() const {
        CrossoverDesign start{StartCorners, problem_.given};
        for (std::size_t s = 0; s < 4; ++s) {
            start.corners[s] =
                std::clamp(StartCorners[s], space_.ranges[s].lowHz, space_.ranges[s].highHz);
        }
        return start;
    }

    double Built(const CrossoverDesign& design) {
        ++effort_.fineCircuits;
        return fine_.DeviationOf(built_.For(design.corners), design.trims);
    }

    // seed: the answer of a narrower search, which this one starts from too and never ends
    // worse than.
    CrossoverDesign Run(const std::optional<CrossoverDesign>& seed = std::nullopt) {
        const CrossoverDesign start = Start();
        std::vector<Candidate> starts = ChooseStarts(Screen(start), PolaritiesTried(problem_));
        if (seed) {
            starts.push_back({0.0, *seed});
        }
        EachStart(starts, [&](Candidate& c, SearchEffort& effort) {
            const LocalMinimum m = RestartedNelderMead(
                [&](std::span<const double> x) { return Value(coarse_, x, c.design, effort); },
                encoding_.Encode(c.design), encoding_.Steps(), ValueToleranceDb, RefineEvaluations);
            double outside = 0;
            c = {m.value, encoding_.Decode(m.x, c.design, outside)};
        });
        std::stable_sort(starts.begin(), starts.end(),
                         [](const Candidate& a, const Candidate& b) { return a.value < b.value; });
        starts.resize(std::min(starts.size(), PolishedCandidates));
        std::vector<double> polishSteps(encoding_.Steps().begin(), encoding_.Steps().end());
        for (double& s : polishSteps) {
            s /= 4;
        }
        EachStart(starts, [&](Candidate& c, SearchEffort& effort) {
            const LocalMinimum m = RestartedNelderMead(
                [&](std::span<const double> x) { return Value(fine_, x, c.design, effort); },
                encoding_.Encode(c.design), polishSteps, ValueToleranceDb, PolishEvaluations);
            double outside = 0;
            c = {m.value, encoding_.Decode(m.x, c.design, outside)};
        });
        const Candidate best = *std::min_element(
            starts.begin(), starts.end(),
            [](const Candidate& a, const Candidate& b) { return a.value < b.value; });
        CrossoverDesign answer = Rounded(best.design, encoding_, problem_);
        if (built_.Fitted()) {
            answer = MoveFittedCorners(answer);
        }
        if (seed && Built(*seed) <= Built(answer)) {
            answer = *seed;
        }
        effort_.sectionFits = built_.Fits();
        return answer;
    }

    const SearchEffort& Effort() const { return effort_; }
    bool NothingToSearch() const { return encoding_.Size() == 0 && !problem_.vary.polarity; }

private:
    // The objective of x on a grid with the ideal values: the deviation, or a penalty for a
    // design out of its box or out of order.
    double Value(const FlatnessObjective& objective, std::span<const double> x,
                 const CrossoverDesign& base, SearchEffort& effort) {
        double outside = 0;
        const CrossoverDesign design = encoding_.Decode(x, base, outside);
        if (!InOrder(design.corners)) {
            return OrderPenalty + BoxPenaltyPerUnit * OrderViolationOctaves(design.corners);
        }
        (&objective == &coarse_ ? effort.coarseCircuits : effort.fineCircuits) += 1;
        return objective.DeviationOf(ideal_.For(design.corners), design.trims) +
               BoxPenaltyPerUnit * outside;
    }

    // search(start, its effort) for each start, the starts shared out over the processors: each
    // start's search depends on it alone, so that the answer is the same on any number of
    // threads. The searches share only what they read: the grids and the ideal values, which
    // keep no cache (the fitted values' cache is used after them, on one thread).
    template <class Search> void EachStart(std::vector<Candidate>& starts, const Search& search) {
        std::vector<SearchEffort> efforts(starts.size());
        parts::ShareOut(starts.size(), 0, [&](std::size_t first, std::size_t last) {
            for (std::size_t i = first; i < last; ++i) {
                search(starts[i], efforts[i]);
            }
        });
        for (const SearchEffort& e : efforts) {
            effort_.coarseCircuits += e.coarseCircuits;
            effort_.fineCircuits += e.fineCircuits;
        }
    }

    std::vector<Candidate> Screen(const CrossoverDesign& start) {
        std::vector<SectionFrequencies> samples;
        if (InOrder(start.corners)) {
            samples.push_back(start.corners);
        }
        const std::size_t dimensions = encoding_.FreeCorners();
        if (dimensions > 0) {
            const std::size_t wanted = ScreenedSamplesForFourCorners >> (2 * (4 - dimensions));
            const std::size_t tries = wanted * 64;
            for (std::size_t i = 1; i <= tries && samples.size() < wanted + 1; ++i) {
                std::array<double, 4> u{};
                for (std::size_t d = 0; d < dimensions; ++d) {
                    u[d] = RadicalInverse(i, HaltonBases[d]);
                }
                SectionFrequencies corners = start.corners;
                encoding_.PlaceCorners(u, corners);
                if (InOrder(corners)) {
                    samples.push_back(corners);
                }
            }
        }
        if (samples.empty()) {
            // Ranges that barely admit the order: the corners at the ends that keep it.
            SectionFrequencies corners = start.corners;
            for (const auto& [lower, upper] : CornerOrder) {
                const auto l = static_cast<std::size_t>(lower), u = static_cast<std::size_t>(upper);
                corners[l] = space_.ranges[l].lowHz;
                corners[u] = space_.ranges[u].highHz;
            }
            samples.push_back(corners);
        }
        const std::vector<Polarities> polarities = PolaritiesTried(problem_);
        // Each sample's candidates in their place, the samples shared out over the processors.
        std::vector<Candidate> screened(samples.size() * polarities.size());
        std::vector<std::size_t> trials(samples.size());
        parts::ShareOut(samples.size(), 0, [&](std::size_t first, std::size_t last) {
            std::vector<WayPowers> ways;
            for (std::size_t i = first; i < last; ++i) {
                const SectionFrequencies& corners = samples[i];
                coarse_.WaysAt(ideal_.For(corners), ways);
                const PowerTerms terms(ways, coarse_.Grid().targetDb, problem_.objective);
                for (std::size_t k = 0; k < polarities.size(); ++k) {
                    WayTrims trims = start.trims;
                    trims.polarities = polarities[k];
                    double value = 0;
                    if (problem_.vary.levels) {
                        trims = ScreenLevels(terms, trims, value, trials[i]);
                    } else {
                        value = coarse_.DeviationOf(ways, trims);
                        ++trials[i];
                    }
                    screened[i * polarities.size() + k] = {value, {corners, trims}};
                }
            }
        });
        effort_.coarseCircuits += samples.size();
        effort_.levelTrials += std::accumulate(trials.begin(), trials.end(), std::size_t{0});
        return screened;
    }

    // The levels and delays that flatten the sum of one circuit's ways on the flatness grid.
    WayTrims BestTrims(std::span<const WayPowers> ways, const WayTrims& from, double& value) {
        const std::vector<double> steps = encoding_.TrimSteps();
        if (steps.empty()) {
            ++effort_.trimTrials;
            value = fine_.DeviationOf(ways, from);
            return from;
        }
        const auto f = [&](std::span<const double> x) {
            double outside = 0;
            const WayTrims trims = encoding_.DecodeTrims(x, from, outside);
            ++effort_.trimTrials;
            return fine_.DeviationOf(ways, trims) + BoxPenaltyPerUnit * outside;
        };
        std::vector<double> quarter = steps;
        for (double& s : quarter) {
            s /= 4;
        }
        const LocalMinimum m = RestartedNelderMead(f, encoding_.EncodeTrims(from), quarter,
                                                   ValueToleranceDb, TrimEvaluations);
        double outside = 0;
        value = m.value;
        return encoding_.DecodeTrims(m.x, from, outside);
    }

    // Standard parts make the deviation a step function of the corners: corners a little apart
    // get other parts. A compass search over the searched corners, their trims found again for
    // each, finds the corners whose parts do best near the ideal answer.
    CrossoverDesign MoveFittedCorners(CrossoverDesign design) {
        std::vector<WayPowers> ways;
        const auto evaluate = [&](CrossoverDesign& d) {
            fine_.WaysAt(built_.For(d.corners), ways);
            ++effort_.fineCircuits;
            double value = 0;
            d.trims = BestTrims(ways, d.trims, value);
            d = Rounded(d, encoding_, problem_);
            return fine_.DeviationOf(ways, d.trims);
        };
        double value = evaluate(design);
        for (int round = 0; round < FittedRounds; ++round) {
            bool moved = false;
            for (const std::size_t s : encoding_.FreeCornerSections()) {
                for (const double step : FittedCornerSteps) {
                    CrossoverDesign trial = design;
                    trial.corners[s] =
                        RoundToDigits(std::clamp(design.corners[s] * std::exp2(step),
                                                 space_.ranges[s].lowHz, space_.ranges[s].highHz),
                                      CornerDigits);
                    if (trial.corners[s] == design.corners[s] || !InOrder(trial.corners)) {
                        continue;
                    }
                    const double v = evaluate(trial);
                    if (v < value - ValueToleranceDb) {
                        value = v;
                        design = trial;
                        moved = true;
                    }
                }
            }
            if (!moved) {
                break;
            }
        }
        return design;
    }

    const OptimiseProblem& problem_;
    const CornerSpace& space_;
    Encoding encoding_;
    FlatnessObjective coarse_, fine_;
    CircuitValues ideal_, built_;
    SearchEffort effort_;
};

} // namespace

base::Checked<Varied> ParseVaried(std::string_view words) {
    Varied varied{false, false, false, false};
    std::size_t start = 0;
    while (start <= words.size()) {
        const std::size_t comma = std::min(words.find(',', start), words.size());
        const std::string_view word = words.substr(start, comma - start);
        if (word == "corners") {
            varied.corners = true;
        } else if (word == "levels") {
            varied.levels = true;
        } else if (word == "polarity") {
            varied.polarity = true;
        } else if (word == "delays") {
            varied.delays = true;
        } else {
            return base::Checked<Varied>::Failure(
                "\"" + std::string(word) + "\" is not one of corners, levels, polarity and delays");
        }
        start = comma + 1;
    }
    return varied;
}

double DeviationOf(const OptimiseProblem& problem, const CrossoverDesign& design) {
    return DeviationOf(problem, design, circuit::StageNetlist{});
}

double DeviationOf(const OptimiseProblem& problem, const CrossoverDesign& design,
                   const circuit::StageNetlist& stages) {
    const FlatnessObjective objective(
        FlatnessGrid(problem.band, FlatnessPointsPerOctave, problem.targetSlopeDbPerOctave),
        problem.drivers, problem.model, problem.directions, problem.objective);
    CircuitValues values(problem.precision, problem.fit);
    std::vector<WayPowers> ways;
    objective.WaysAt(values.For(design.corners), stages, ways);
    return objective.DeviationOf(ways, design.trims);
}

std::vector<RangeEdge> EdgesReached(const SectionFrequencies& corners, const CornerSpace& space) {
    std::vector<RangeEdge> edges;
    for (std::size_t s = 0; s < 4; ++s) {
        if (space.fixed[s]) {
            continue;
        }
        const FrequencyRange& range = space.ranges[s];
        for (const bool upper : {false, true}) {
            const double edge = upper ? range.highHz : range.lowHz;
            if (std::abs(std::log(corners[s] / edge)) <= EdgeFraction) {
                const auto& limit = space.protectionLimitsHz[s];
                edges.push_back({s, upper, limit && *limit == edge, edge});
            }
        }
    }
    return edges;
}

base::Checked<OptimiseResult> OptimiseCrossover(const OptimiseProblem& problem) {
    if (!(problem.band.lowHz > 0 && problem.band.lowHz < problem.band.highHz)) {
        return base::Checked<OptimiseResult>::Failure(
            "the band must run from a positive frequency up to a higher one");
    }
    base::Checked<CornerSpace> space =
        MakeCornerSpace(problem.givenCorners, problem.searchRanges, problem.drivers, problem.band,
                        problem.protectDrivers);
    if (!space) {
        return base::Checked<OptimiseResult>::Failure(space.error());
    }
    Search search(problem, *space);
    if (search.NothingToSearch()) {
        return base::Checked<OptimiseResult>::Failure(
            "nothing to search: every corner is given and neither levels, polarity nor delays "
            "vary (free a corner, or --vary levels, polarity or delays)");
    }
    const CrossoverDesign before = search.Start();
    const double objectiveBefore = search.Built(before);
    // A search that varies polarity or delays starts from the answer of the one that varies
    // neither, and ends no worse than it: more freedom never loses what less found.
    std::optional<CrossoverDesign> narrower;
    if (problem.vary.polarity || problem.vary.delays) {
        OptimiseProblem narrow = problem;
        narrow.vary.polarity = false;
        narrow.vary.delays = false;
        Search first(narrow, *space);
        if (!first.NothingToSearch()) {
            narrower = first.Run();
        }
    }
    const CrossoverDesign after = search.Run(narrower);
    const double objective = search.Built(after);
    OptimiseProblem largest = problem;
    largest.objective = DeviationMeasure::Max;
    const bool max = problem.objective == DeviationMeasure::Max;
    return OptimiseResult{before,
                          after,
                          max ? objectiveBefore : DeviationOf(largest, before),
                          max ? objective : DeviationOf(largest, after),
                          objectiveBefore,
                          objective,
                          *space,
                          search.Effort(),
                          EdgesReached(after.corners, *space)};
}

} // namespace crossover::optimise
