// The optimiser against a dense, slow reference search written here: a grid over the corners at
// half an octave with the levels solved at each point, then a compass search along every axis
// and every diagonal pair from the best grid points and from the optimiser's answer, all on the
// sum written out from the circuit and the synthetic drivers of the acoustic tests. The
// optimiser must come within 0.05 dB of the best it finds.

#include "optimise/OptimiseCrossover.h"

#include "circuit/CrossoverTransfer.h"
#include "optimise/BuiltAnswer.h"
#include "tests/optimise/SyntheticDriverFunctions.h"
#include "tests/support/CaseName.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#if defined(__linux__)
#include <sched.h>
#endif
#include <numbers>
#include <string_view>

namespace crossover::optimise {
namespace {

using circuit::Polarities;
using circuit::Polarity;
using test_support::CaseName;
using test_support::PrintTo;

constexpr FrequencyRange Band{100, 10e3};

// Under the sanitizers every operation costs some thirty times as much: there the reference
// search takes a grid of an octave and its four best points of each polarity, its local search
// still starting from the answer too.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VIRIR_TEST_INSTRUMENTED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(VIRIR_TEST_INSTRUMENTED)
constexpr double ReferenceGridOctaves = 1.0;
constexpr std::size_t ReferenceStartsPerPolarity = 4;
#else
constexpr double ReferenceGridOctaves = 0.5;
constexpr std::size_t ReferenceStartsPerPolarity = 16;
#endif

const Drivers Ordinary{test_support::Synthetic(test_support::Tweeter()),
                       test_support::Synthetic(test_support::MidRange()),
                       test_support::Synthetic(test_support::Woofer())};
const Drivers LoudTweeter{[](double f) { return 2.0 * test_support::Tweeter().At(f); },
                          test_support::Synthetic(test_support::MidRange()),
                          test_support::Synthetic(test_support::Woofer())};
// A mid-range whose terminals are marked the wrong way round: only reversing it sums flat.
const Drivers InvertedMid{test_support::Synthetic(test_support::Tweeter()),
                          [](double f) { return -test_support::MidRange().At(f); },
                          test_support::Synthetic(test_support::Woofer())};

OptimiseProblem ProblemOf(const Drivers& drivers, Varied vary = {}, double highLevelDb = 0) {
    OptimiseProblem problem;
    problem.given.levelsDb[0] = highLevelDb;
    problem.drivers = drivers;
    problem.band = Band;
    problem.vary = vary;
    problem.precision = circuit::ValuePrecision::Exact;
    return problem;
}

// The reference's own sum: levels in dB at log-spaced points, a given number an octave.
class ReferenceSum {
public:
    // slope: of the target line in dB an octave; the deviation is taken from it.
    ReferenceSum(const Drivers& drivers, int pointsPerOctave, double slope = 0)
        : slope_(slope) {
        const double octaves = std::log2(Band.highHz / Band.lowHz);
        const int n = static_cast<int>(std::ceil(octaves * pointsPerOctave));
        for (int i = 0; i <= n; ++i) {
            const double f = Band.lowHz * std::pow(Band.highHz / Band.lowHz, double(i) / n);
            frequencies_.push_back(f);
            drivers_.push_back({drivers[0](f), drivers[1](f), drivers[2](f)});
        }
    }

    const std::vector<double>& Frequencies() const { return frequencies_; }

    // Each way's pressure at each point for the corners, untrimmed.
    std::vector<std::array<Complex, 3>> Ways(const SectionFrequencies& corners) const {
        return Ways(circuit::NominalValues(corners, circuit::ValuePrecision::Exact));
    }
    std::vector<std::array<Complex, 3>> Ways(const circuit::PartValues& values) const {
        const circuit::CrossoverRational circuit(values, circuit::OpAmpModel::SinglePole);
        std::vector<std::array<Complex, 3>> ways;
        for (std::size_t i = 0; i < frequencies_.size(); ++i) {
            const circuit::OutputResponse r = circuit.At(frequencies_[i]);
            ways.push_back({r.outputs[0] * drivers_[i][0], r.outputs[1] * drivers_[i][1],
                            r.outputs[2] * drivers_[i][2]});
        }
        return ways;
    }

    // allpasses: each way's all-pass of equal first-order sections after its pure delay, as the
    // number of sections and the delay of all of them at low frequencies.
    double Deviation(const std::vector<std::array<Complex, 3>>& ways, const WayTrims& t,
                     const std::array<std::pair<int, double>, 3>& allpasses = {},
                     DeviationMeasure measure = DeviationMeasure::Max) const {
        std::array<double, 3> gain{};
        for (std::size_t w = 0; w < 3; ++w) {
            gain[w] = (t.polarities.of[w] == Polarity::Reversed ? -1 : 1) *
                      std::pow(10.0, t.levelsDb[w] / 20);
        }
        std::vector<double> levels;
        for (std::size_t i = 0; i < ways.size(); ++i) {
            Complex sum = 0;
            for (std::size_t w = 0; w < 3; ++w) {
                Complex term =
                    gain[w] * ways[i][w] *
                    (t.delaysS[w] == 0 ? Complex(1)
                                       : std::exp(Complex(0, -2 * std::numbers::pi *
                                                                 frequencies_[i] * t.delaysS[w])));
                const auto [sections, delay] = allpasses[w];
                const Complex sTau(0, 2 * std::numbers::pi * frequencies_[i] * delay /
                                          (2 * std::max(sections, 1)));
                for (int k = 0; k < sections; ++k) {
                    term *= (1.0 - sTau) / (1.0 + sTau);
                }
                sum += term;
            }
            levels.push_back(10 * std::log10(std::norm(sum)) -
                             slope_ * std::log2(frequencies_[i] / Band.lowHz));
        }
        double mean = 0;
        for (const double l : levels) {
            mean += l;
        }
        mean /= static_cast<double>(levels.size());
        double worst = 0, squares = 0;
        for (const double l : levels) {
            worst = std::max(worst, std::abs(l - mean));
            squares += (l - mean) * (l - mean);
        }
        return measure == DeviationMeasure::Max
                   ? worst
                   : std::sqrt(squares / static_cast<double>(levels.size()));
    }

    // The least over the ways of the mean, over the way's own band (the high way's from its
    // high-pass corner up, the mid-range's between its corners, the low way's up to its low-pass
    // corner), of its power against the sum's, in dB.
    double LeastShare(const std::vector<std::array<Complex, 3>>& ways,
                      const CrossoverDesign& design) const {
        const auto& c = design.corners;
        const std::array<std::pair<double, double>, 3> bands{
            {{c[0], Band.highHz}, {c[1], c[2]}, {Band.lowHz, c[3]}}};
        double least = INFINITY;
        for (std::size_t w = 0; w < 3; ++w) {
            double total = 0;
            int points = 0;
            for (std::size_t i = 0; i < frequencies_.size(); ++i) {
                if (frequencies_[i] < bands[w].first || frequencies_[i] > bands[w].second) {
                    continue;
                }
                Complex whole = 0, own = 0;
                for (std::size_t v = 0; v < 3; ++v) {
                    const double sign =
                        design.trims.polarities.of[v] == Polarity::Reversed ? -1.0 : 1.0;
                    const Complex a =
                        sign * std::pow(10.0, design.trims.levelsDb[v] / 20) * ways[i][v];
                    whole += a;
                    own = v == w ? a : own;
                }
                total += 10 * std::log10(std::norm(own) / std::norm(whole));
                ++points;
            }
            least = std::min(least, total / points);
        }
        return least;
    }

private:
    double slope_;
    std::vector<double> frequencies_;
    std::vector<std::array<Complex, 3>> drivers_;
};

struct ReferencePoint {
    double deviation;
    SectionFrequencies corners;
    WayTrims trims;
};

// The high and mid-range levels by alternating golden-section searches over +-10 dB of those
// given.
WayTrims SolveLevels(const ReferenceSum& sum, const std::vector<std::array<Complex, 3>>& ways,
                     WayTrims t, double& deviation) {
    const std::array<double, 3> given = t.levelsDb;
    for (int sweep = 0; sweep < 3; ++sweep) {
        for (const std::size_t w : {0, 1}) {
            double a = given[w] - 10, b = given[w] + 10;
            const double r = (std::sqrt(5.0) - 1) / 2;
            const auto at = [&](double level) {
                WayTrims trial = t;
                trial.levelsDb[w] = level;
                return sum.Deviation(ways, trial);
            };
            double x1 = b - r * (b - a), x2 = a + r * (b - a);
            double f1 = at(x1), f2 = at(x2);
            while (b - a > 0.02) {
                if (f1 < f2) {
                    b = x2, x2 = x1, f2 = f1, x1 = b - r * (b - a), f1 = at(x1);
                } else {
                    a = x1, x1 = x2, f1 = f2, x2 = a + r * (b - a), f2 = at(x2);
                }
            }
            t.levelsDb[w] = (a + b) / 2;
        }
    }
    deviation = sum.Deviation(ways, t);
    return t;
}

// The reference search over the space the optimiser was given, a three-way kept as the optimiser
// keeps it (the mid-range an octave or more, no way's share below LeastWayShareDb); its local
// search also starts from the answer given, so that an answer that is not a local minimum is found
// out.
ReferencePoint ReferenceSearch(const OptimiseProblem& problem, const CornerSpace& space,
                               const CrossoverDesign& answer) {
    const ReferenceSum coarse(problem.drivers, 12), fine(problem.drivers, 48);
    std::vector<Polarities> polarities{problem.given.polarities};
    if (problem.vary.polarity) {
        polarities = {Polarities::AsWired(), Polarities::Reversing(Output::High),
                      Polarities::Reversing(Output::Mid), Polarities::Reversing(Output::Low)};
    }
    std::array<std::vector<double>, 4> axes;
    for (std::size_t s = 0; s < 4; ++s) {
        const double lo = std::log2(space.ranges[s].lowHz), hi = std::log2(space.ranges[s].highHz);
        const int steps =
            std::max(1, static_cast<int>(std::ceil((hi - lo) / ReferenceGridOctaves)));
        for (int k = 0; k <= steps; ++k) {
            axes[s].push_back(std::exp2(lo + (hi - lo) * k / steps));
        }
    }
    std::vector<ReferencePoint> grid;
    for (const double h : axes[0]) {
        for (const double mh : axes[1]) {
            for (const double ml : axes[2]) {
                for (const double l : axes[3]) {
                    const SectionFrequencies corners{h, mh, ml, l};
                    if (!InOrder(corners) || corners[1] > corners[2] / 2) {
                        continue;
                    }
                    const auto ways = coarse.Ways(corners);
                    for (const Polarities& p : polarities) {
                        double deviation = 0;
                        const WayTrims trims =
                            SolveLevels(coarse, ways, {problem.given.levelsDb, {}, p}, deviation);
                        if (coarse.LeastShare(ways, {corners, trims}) < LeastWayShareDb) {
                            deviation = INFINITY;
                        }
                        grid.push_back({deviation, corners, trims});
                    }
                }
            }
        }
    }
    // The best grid points of each polarity go on.
    std::sort(grid.begin(), grid.end(),
              [](const auto& a, const auto& b) { return a.deviation < b.deviation; });
    std::vector<ReferencePoint> starts;
    for (const Polarities& p : polarities) {
        std::size_t taken = 0;
        for (const ReferencePoint& point : grid) {
            if (point.trims.polarities.of == p.of && taken < ReferenceStartsPerPolarity) {
                starts.push_back(point);
                ++taken;
            }
        }
    }

    starts.push_back({0, answer.corners, answer.trims});

    // Compass search on log2 corners and levels, along each axis and each diagonal pair.
    ReferencePoint best{INFINITY, {}, {}};
    for (const ReferencePoint& start : starts) {
        std::array<double, 6> x{};
        for (std::size_t s = 0; s < 4; ++s) {
            x[s] = std::log2(start.corners[s]);
        }
        x[4] = start.trims.levelsDb[0];
        x[5] = start.trims.levelsDb[1];
        const auto value = [&](const std::array<double, 6>& y) {
            SectionFrequencies corners;
            for (std::size_t s = 0; s < 4; ++s) {
                corners[s] = std::exp2(y[s]);
                if (corners[s] < space.ranges[s].lowHz * (1 - 1e-12) ||
                    corners[s] > space.ranges[s].highHz * (1 + 1e-12)) {
                    return double(INFINITY);
                }
            }
            if (!InOrder(corners) || corners[1] > corners[2] / 2 ||
                std::abs(y[4] - problem.given.levelsDb[0]) > 10 ||
                std::abs(y[5] - problem.given.levelsDb[1]) > 10) {
                return double(INFINITY);
            }
            WayTrims t = start.trims;
            t.levelsDb[0] = y[4];
            t.levelsDb[1] = y[5];
            const auto ways = fine.Ways(corners);
            if (fine.LeastShare(ways, {corners, t}) < LeastWayShareDb) {
                return double(INFINITY);
            }
            return fine.Deviation(ways, t);
        };
        double current = value(x);
        for (double step = 0.25; step > 1e-4;) {
            bool moved = false;
            for (std::size_t i = 0; i < 6 && !moved; ++i) {
                for (std::size_t j = i; j < 6 && !moved; ++j) {
                    for (const double si : {1.0, -1.0}) {
                        for (const double sj : {1.0, -1.0}) {
                            if (moved || (i == j && sj < 0)) {
                                continue;
                            }
                            std::array<double, 6> y = x;
                            const double scale = 4; // dB per octave of step
                            y[i] += si * step * (i >= 4 ? scale : 1);
                            if (j != i) {
                                y[j] += sj * step * (j >= 4 ? scale : 1);
                            }
                            const double v = value(y);
                            if (v < current - 1e-7) {
                                x = y, current = v, moved = true;
                            }
                        }
                    }
                }
            }
            if (!moved) {
                step /= 2;
            }
        }
        if (current < best.deviation) {
            SectionFrequencies corners;
            for (std::size_t s = 0; s < 4; ++s) {
                corners[s] = std::exp2(x[s]);
            }
            WayTrims t = start.trims;
            t.levelsDb[0] = x[4];
            t.levelsDb[1] = x[5];
            best = {current, corners, t};
        }
    }
    return best;
}

struct GoalCase {
    std::string_view name;
    Drivers drivers;
    Varied vary;
    double highLevelDb; // given
};

class OptimiserGoalTest : public testing::TestWithParam<GoalCase> {};

TEST_P(OptimiserGoalTest, ComesWithinFiveHundredthsOfADecibelOfTheReferenceSearch) {
    const GoalCase& c = GetParam();
    const OptimiseProblem problem = ProblemOf(c.drivers, c.vary, c.highLevelDb);
    const auto result = OptimiseCrossover(problem);
    ASSERT_TRUE(result) << result.error();
    const ReferenceSum fine(c.drivers, 48);
    // The deviation reported is that of the design reported.
    EXPECT_NEAR(fine.Deviation(fine.Ways(result->after.corners), result->after.trims),
                result->deviationDb, 1e-6);
    EXPECT_TRUE(InOrder(result->after.corners));
    for (std::size_t s = 0; s < 4; ++s) {
        EXPECT_GE(result->after.corners[s], result->space.ranges[s].lowHz);
        EXPECT_LE(result->after.corners[s], result->space.ranges[s].highHz);
    }
    const ReferencePoint reference = ReferenceSearch(problem, result->space, result->after);
    std::cout << c.name << ": optimiser " << result->deviationDb << " dB, reference "
              << reference.deviation << " dB, before " << result->deviationBeforeDb << " dB\n";
    EXPECT_LE(result->deviationDb, reference.deviation + 0.05);
    EXPECT_LT(result->deviationDb, result->deviationBeforeDb);
    // Drivers that cover the band sum within a decibel.
    EXPECT_LE(result->deviationDb, 1.0);
}

const GoalCase GoalCases[] = {
    {"ordinary_drivers", Ordinary, {}, 0},
    {"inverted_mid_range_as_wired", InvertedMid, {}, 0},
    // 11 dB above the woofer: its trim given as -6 dB, as a builder would start.
    {"tweeter_6_dB_louder", LoudTweeter, {}, -6},
    {"mid_range_inverted_polarity_searched", InvertedMid, {true, true, true, false}, 0},
};
INSTANTIATE_TEST_SUITE_P(DriverSets, OptimiserGoalTest, testing::ValuesIn(GoalCases),
                         CaseName<GoalCase>);

TEST(OptimiserTest, ALouderTweeterIsTrimmedDownByAsMuchAndSumsAsFlat) {
    const auto ordinary = OptimiseCrossover(ProblemOf(Ordinary));
    const auto loud = OptimiseCrossover(ProblemOf(LoudTweeter, {}, -6));
    ASSERT_TRUE(ordinary && loud);
    EXPECT_NEAR(loud->deviationDb, ordinary->deviationDb, 0.05);
    const double twice = 20 * std::log10(2.0);
    EXPECT_NEAR(loud->after.trims.levelsDb[0], ordinary->after.trims.levelsDb[0] - twice, 0.3);
}

TEST(OptimiserTest, ATiltedTargetIsFollowedBetterThanByTheFlatAnswer) {
    constexpr double Slope = -0.5; // dB an octave
    OptimiseProblem problem = ProblemOf(Ordinary);
    problem.targetSlopeDbPerOctave = Slope;
    const auto tilted = OptimiseCrossover(problem);
    const auto flat = OptimiseCrossover(ProblemOf(Ordinary));
    ASSERT_TRUE(tilted && flat);
    const ReferenceSum line(Ordinary, 48, Slope);
    EXPECT_NEAR(line.Deviation(line.Ways(tilted->after.corners), tilted->after.trims),
                tilted->deviationDb, 1e-6);
    // The flat answer strays from the line by about half the line's fall over the band.
    const double flatFromLine = line.Deviation(line.Ways(flat->after.corners), flat->after.trims);
    EXPECT_GT(flatFromLine, 1.0);
    EXPECT_LT(tilted->deviationDb, flatFromLine - 0.5);
    EXPECT_LE(tilted->deviationDb, 1.0);
}

// A tweeter set back, with a delay given besides: searching the delays ends better than
// searching the same design without them. The delays are built as all-pass stages, which delay
// a way only up to its band edge: the answer need not undo the set-back as pure delays would.
TEST(OptimiserTest, ATweeterSetBackSumsFlatterWhenDelaysAreSearched) {
    constexpr double SetBack = 0.2e-3, GivenDelay = 0.1e-3;
    const Drivers setBack{[](double f) {
                              return test_support::Tweeter().At(f) *
                                     std::exp(Complex(0, -2 * std::numbers::pi * f * SetBack));
                          },
                          Ordinary[1], Ordinary[2]};
    OptimiseProblem problem = ProblemOf(setBack, {true, true, false, true});
    problem.given.delaysS[0] = GivenDelay;
    OptimiseProblem asGiven = problem;
    asGiven.vary.delays = false;
    const auto searched = OptimiseCrossover(problem);
    const auto without = OptimiseCrossover(asGiven);
    ASSERT_TRUE(searched && without);
    EXPECT_LT(searched->deviationDb, without->deviationDb);
    // The delay reported is the whole one, within half a millisecond of the one given; the low
    // way's stays as given.
    EXPECT_LE(std::abs(searched->after.trims.delaysS[0] - GivenDelay), DelayReachSeconds);
    EXPECT_NE(searched->after.trims.delaysS[0], GivenDelay);
    EXPECT_EQ(searched->after.trims.delaysS[2], 0);
    // The deviation reported is that of the answer as built: the searched delays shifted so
    // that none is negative, each an all-pass of equal first-order sections after the way's
    // pure delay as given.
    const CrossoverDesign& after = searched->after;
    std::array<double, 3> delays{};
    for (std::size_t w = 0; w < 3; ++w) {
        delays[w] = after.trims.delaysS[w] - problem.given.delaysS[w];
    }
    const double shift = -std::min({delays[0], delays[1], delays[2]});
    std::array<std::pair<int, double>, 3> allpasses{};
    WayTrims pure = after.trims;
    for (std::size_t w = 0; w < 3; ++w) {
        pure.delaysS[w] = problem.given.delaysS[w];
        if (delays[w] + shift > 0.5e-6) {
            const double delay = delays[w] + shift;
            allpasses[w] = {circuit::AllpassSectionsFor(
                                delay, circuit::BandEdgeHz(static_cast<Output>(w), after.corners)),
                            delay};
        }
    }
    EXPECT_GT(allpasses[1].first + allpasses[2].first, 0);
    const ReferenceSum fine(setBack, 48);
    EXPECT_NEAR(fine.Deviation(fine.Ways(after.corners), pure, allpasses), searched->deviationDb,
                1e-6);
    // Built as stages in the whole circuit, the answer scores what the search found, but for the
    // stages' own op-amps of finite bandwidth.
    const auto built = BuildAnswer(problem, after, LevelRealisation::GainStages,
                                   PolarityRealisation::InvertingStages);
    ASSERT_TRUE(built) << built.error();
    EXPECT_NEAR(built->objectiveDb, searched->objectiveDb, 5e-3);
}

#if defined(__linux__)
// The search shares its starts and samples out over the processors the process may use; its
// answer, effort included, is the same to the bit on one processor as on all of them, with
// everything varied.
TEST(OptimiserTest, GivesTheSameAnswerOnOneProcessorAsOnAll) {
    const OptimiseProblem problem = ProblemOf(Ordinary, {true, true, true, true});
    const auto all = OptimiseCrossover(problem);
    cpu_set_t everyProcessor, one;
    ASSERT_EQ(sched_getaffinity(0, sizeof everyProcessor, &everyProcessor), 0);
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &everyProcessor)) {
            CPU_SET(cpu, &one);
            break;
        }
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const auto single = OptimiseCrossover(problem);
    ASSERT_EQ(sched_setaffinity(0, sizeof everyProcessor, &everyProcessor), 0);
    ASSERT_TRUE(all && single);
    EXPECT_EQ(all->after.corners, single->after.corners);
    EXPECT_EQ(all->after.trims.levelsDb, single->after.trims.levelsDb);
    EXPECT_EQ(all->after.trims.delaysS, single->after.trims.delaysS);
    EXPECT_EQ(all->after.trims.polarities.of, single->after.trims.polarities.of);
    EXPECT_EQ(all->deviationDb, single->deviationDb);
    EXPECT_EQ(all->effort.coarseCircuits, single->effort.coarseCircuits);
    EXPECT_EQ(all->effort.fineCircuits, single->effort.fineCircuits);
    EXPECT_EQ(all->effort.levelTrials, single->effort.levelTrials);
}
#endif

TEST(OptimiserTest, AnInvertedMidRangeIsReversedAndSumsAsFlatAsARightOne) {
    const Varied withPolarity{true, true, true, false};
    const auto ordinary = OptimiseCrossover(ProblemOf(Ordinary, withPolarity));
    const auto inverted = OptimiseCrossover(ProblemOf(InvertedMid, withPolarity));
    ASSERT_TRUE(ordinary && inverted);
    EXPECT_EQ(inverted->after.trims.polarities.of[1], Polarity::Reversed);
    EXPECT_EQ(inverted->after.trims.polarities.of[0], ordinary->after.trims.polarities.of[0]);
    EXPECT_EQ(inverted->after.trims.polarities.of[2], Polarity::AsWired);
    EXPECT_NEAR(inverted->deviationDb, ordinary->deviationDb, 0.05);
    // As wired, the inverted mid-range sums less flat, whatever the corners and levels.
    const auto asWired = OptimiseCrossover(ProblemOf(InvertedMid));
    ASSERT_TRUE(asWired);
    EXPECT_GT(asWired->deviationDb, inverted->deviationDb + 0.1);
}

TEST(OptimiserTest, CornersGivenStayExactlyAsGivenAndTheSearchRepeatsItself) {
    OptimiseProblem problem = ProblemOf(Ordinary);
    const double high = 2345.678, low = 456.789;
    problem.givenCorners = {high, std::nullopt, std::nullopt, low};
    const auto first = OptimiseCrossover(problem);
    const auto second = OptimiseCrossover(problem);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->after.corners[0], high);
    EXPECT_EQ(first->after.corners[3], low);
    EXPECT_EQ(first->before.corners[0], high);
    EXPECT_EQ(first->after.corners, second->after.corners);
    EXPECT_EQ(first->after.trims.levelsDb, second->after.trims.levelsDb);
    EXPECT_EQ(first->deviationDb, second->deviationDb);
    // The searched corners keep their order around the fixed ones.
    EXPECT_TRUE(InOrder(first->after.corners));
}

TEST(OptimiserTest, TheStartIsTheOrdinaryDesignMovedIntoItsRanges) {
    OptimiseProblem problem = ProblemOf(Ordinary);
    problem.searchRanges[0] = {4000, 8000};
    const auto result = OptimiseCrossover(problem);
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(result->before.corners[0], 4000);
    EXPECT_EQ(result->before.corners[2], 3000);
    EXPECT_GE(result->after.corners[0], 4000);
    EXPECT_LE(result->after.corners[0], 8000);
    const ReferenceSum fine(Ordinary, 48);
    EXPECT_NEAR(fine.Deviation(fine.Ways(result->before.corners), result->before.trims),
                result->deviationBeforeDb, 1e-6);
}

TEST(OptimiserTest, StandardPartsGiveTheFiguresOfTheFittedCrossover) {
    OptimiseProblem problem = ProblemOf(Ordinary);
    problem.fit = parts::FitOptions{};
    const auto result = OptimiseCrossover(problem);
    ASSERT_TRUE(result) << result.error();
    // The deviation is that of the crossover fitted for the corners found, as parts fits it.
    const auto fitted = parts::FitCrossover(result->after.corners, *problem.fit);
    ASSERT_TRUE(fitted);
    const ReferenceSum fine(Ordinary, 48);
    EXPECT_NEAR(fine.Deviation(fine.Ways(fitted->values), result->after.trims), result->deviationDb,
                1e-6);
    const auto ideal = OptimiseCrossover(ProblemOf(Ordinary));
    ASSERT_TRUE(ideal);
    // Fitted parts cost a little flatness, never much.
    EXPECT_LE(result->deviationDb, ideal->deviationDb + 0.3);
    EXPECT_GT(result->effort.sectionFits, 4u);
}

} // namespace
} // namespace crossover::optimise

namespace crossover::optimise {
namespace {

// More that varies never ends worse: the wider search starts from the narrower answer, by either
// objective.
TEST(OptimiserTest, WideningWhatVariesNeverEndsWorse) {
    struct Case {
        const Drivers* drivers;
        DeviationMeasure objective;
        bool standard;
    };
    for (const Case c : {Case{&Ordinary, DeviationMeasure::Max, true},
                         Case{&Ordinary, DeviationMeasure::Rms, false},
                         Case{&InvertedMid, DeviationMeasure::Max, true}}) {
        OptimiseProblem narrow = ProblemOf(*c.drivers, {true, true, false, false});
        narrow.objective = c.objective;
        if (c.standard) {
            narrow.fit = parts::FitOptions{};
        }
        const auto narrower = OptimiseCrossover(narrow);
        ASSERT_TRUE(narrower) << narrower.error();
        for (const Varied wider :
             {Varied{true, true, false, true}, Varied{true, true, true, true}}) {
            OptimiseProblem wide = narrow;
            wide.vary = wider;
            const auto answer = OptimiseCrossover(wide);
            ASSERT_TRUE(answer) << answer.error();
            EXPECT_LE(answer->objectiveDb, narrower->objectiveDb + 1e-12)
                << NameOf(c.objective) << (wider.polarity ? " with polarity" : "");
        }
    }
}

} // namespace
} // namespace crossover::optimise

namespace crossover::optimise {
namespace {

// A mid-range with a deep dip in the middle of its band: left to itself the search makes a
// two-way of woofer and tweeter with a sliver of mid-range between them.
const Drivers DippedMid{
    Ordinary[0],
    [](double f) { return test_support::MidRange().At(f) * test_support::Peak(1800, 2, -8).At(f); },
    Ordinary[2]};

struct ThreeWayCase {
    std::string_view name;
    const Drivers* drivers;
    DeviationMeasure objective;
};

class ThreeWayTest : public testing::TestWithParam<ThreeWayCase> {};

// A three-way stays one: its mid-range passes an octave or more and no way ends more than 6 dB
// below the sum in its own band, by the sum written out here; with the shares let go, the
// dipped mid-range's answer is a two-way with a fill, which shows the rule at work.
TEST_P(ThreeWayTest, KeepsTheMidRangeAnOctaveAndEveryWayWithinSixDecibelsOfTheSum) {
    const ThreeWayCase& c = GetParam();
    OptimiseProblem problem = ProblemOf(*c.drivers);
    problem.objective = c.objective;
    const auto kept = OptimiseCrossover(problem);
    problem.keepShares = false;
    const auto free = OptimiseCrossover(problem);
    ASSERT_TRUE(kept && free);
    const ReferenceSum sum(*c.drivers, 48);
    const auto& after = kept->after;
    EXPECT_LE(after.corners[1], after.corners[2] / 2);
    const double share = sum.LeastShare(sum.Ways(after.corners), after);
    EXPECT_GE(share, LeastWayShareDb);
    EXPECT_NEAR(kept->leastShareDb, share, 1e-6);
    if (c.drivers == &DippedMid) {
        const auto& loose = free->after;
        EXPECT_TRUE(loose.corners[1] > loose.corners[2] / 2 ||
                    sum.LeastShare(sum.Ways(loose.corners), loose) < LeastWayShareDb);
    }
}

const ThreeWayCase ThreeWayCases[] = {
    {"ordinary_rms", &Ordinary, DeviationMeasure::Rms},
    {"ordinary_max", &Ordinary, DeviationMeasure::Max},
    {"dipped_mid_range_rms", &DippedMid, DeviationMeasure::Rms},
    {"dipped_mid_range_max", &DippedMid, DeviationMeasure::Max},
};
INSTANTIATE_TEST_SUITE_P(Drivers, ThreeWayTest, testing::ValuesIn(ThreeWayCases),
                         CaseName<ThreeWayCase>);

} // namespace
} // namespace crossover::optimise

namespace crossover::optimise {
namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(VIRIR_TEST_INSTRUMENTED)
constexpr int DenseStepsPerOctave = 12;
#else
constexpr int DenseStepsPerOctave = 24;
#endif

struct DenseCase {
    std::string_view name;
    DeviationMeasure objective;
};

class DenseGridTest : public testing::TestWithParam<DenseCase> {};

// The two mid-range corners searched, the others and the levels given: against an exhaustive
// grid over the two at DenseStepsPerOctave, then a grid eight times as fine about its best point,
// of the three-way's designs (the mid-range an octave or more, no way's share below
// LeastWayShareDb), scored by the sum written out here.
TEST_P(DenseGridTest, ComesWithinFiveHundredthsOfADecibelOfAnExhaustiveGrid) {
    OptimiseProblem problem = ProblemOf(Ordinary, {true, false, false, false});
    problem.objective = GetParam().objective;
    problem.given.levelsDb = {-5, -6.5, 0};
    problem.givenCorners[0] = 2000;
    problem.givenCorners[3] = 700;
    problem.searchRanges[1] = {200, 1000};
    problem.searchRanges[2] = {1000, 6000};
    const auto result = OptimiseCrossover(problem);
    ASSERT_TRUE(result) << result.error();
    const ReferenceSum sum(Ordinary, 48);
    const auto value = [&](double midHigh, double midLow) {
        const CrossoverDesign d{{2000, midHigh, midLow, 700}, problem.given};
        if (midHigh > midLow / 2) {
            return double(INFINITY);
        }
        const auto ways = sum.Ways(d.corners);
        if (sum.LeastShare(ways, d) < LeastWayShareDb) {
            return double(INFINITY);
        }
        return sum.Deviation(ways, d.trims, {}, problem.objective);
    };
    double best = INFINITY, bestHigh = 0, bestLow = 0;
    const auto search = [&](double lowHigh, double highHigh, double lowLow, double highLow,
                            double step) {
        for (double a = std::log2(lowHigh); a <= std::log2(highHigh) + 1e-9; a += step) {
            for (double b = std::log2(lowLow); b <= std::log2(highLow) + 1e-9; b += step) {
                const double v = value(std::exp2(a), std::exp2(b));
                if (v < best) {
                    best = v, bestHigh = std::exp2(a), bestLow = std::exp2(b);
                }
            }
        }
    };
    const double step = 1.0 / DenseStepsPerOctave;
    search(200, 1000, 1000, 6000, step);
    const double around = std::exp2(step);
    search(std::max(200.0, bestHigh / around), std::min(1000.0, bestHigh * around),
           std::max(1000.0, bestLow / around), std::min(6000.0, bestLow * around), step / 8);
    std::cout << GetParam().name << ": optimiser " << result->objectiveDb << " dB at "
              << result->after.corners[1] << " and " << result->after.corners[2]
              << " Hz, exhaustive grid " << best << " dB at " << bestHigh << " and " << bestLow
              << " Hz\n";
    EXPECT_NEAR(value(result->after.corners[1], result->after.corners[2]), result->objectiveDb,
                1e-6);
    EXPECT_LE(result->objectiveDb, best + 0.05);
}

const DenseCase DenseCases[] = {{"rms", DeviationMeasure::Rms}, {"max", DeviationMeasure::Max}};
INSTANTIATE_TEST_SUITE_P(Objectives, DenseGridTest, testing::ValuesIn(DenseCases),
                         CaseName<DenseCase>);

} // namespace
} // namespace crossover::optimise
