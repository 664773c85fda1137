/*
 * Turns mean-square pressures on a fixed set of 70 directions into the dB curves of a spinorama,
 * and gives the per-direction weights behind those curves. SpinoramaOf and SpinoramaOfMeanSquares
 * both gather the 70 values of one frequency point and hand them to CurvesAt, which averages them
 * over the direction groups and the sound-power weights before taking logarithms. CurveWeights
 * expresses the same averages as one weight per direction, so its shares and divisors must stay in
 * step with CurvesAt. The order of SpinDirections is shared by IndexOf, the groups, the weights
 * and the factor tables. NormalisedPlaneLevelsDb stands apart from that grid and takes arbitrary
 * angles.
 */
#include "acoustic/Spinorama.h"

#include <cmath>
#include <numeric>

namespace crossover::acoustic {
namespace {

// The standard's sound-power weights for 0 (or 180) to 90 degrees from the reference axis, in
// steps of 10 degrees: the share of the sphere about each measured direction.
constexpr std::array<double, 10> StandardWeights = {
    0.000604486, 0.004730189, 0.008955027, 0.012387354, 0.014989611,
    0.016868154, 0.018165962, 0.019006744, 0.019477787, 0.019629373,
};

constexpr double Step = 10;

// The index in SpinDirections of a direction (vertical 0 and 180 are the horizontal orbit's).
std::size_t IndexOf(Plane plane, double angleDeg) {
    // Vertical 0 and 180 fall through to the horizontal formula below and give 17 and 35.
    if (plane == Plane::Vertical && angleDeg != 0 && angleDeg != 180) {
        const auto k = static_cast<long>(std::lround(angleDeg / Step)); // -17..17, not 0
        // The vertical block starts at 36 and skips 0, so the positive side is shifted by one
        // less: -170 gives 36, -10 gives 52, 10 gives 53 and 170 gives 69.
        return 36 + static_cast<std::size_t>(k < 0 ? k + 17 : k + 16);
    }
    const auto k = static_cast<long>(std::lround(angleDeg / Step)); // -17..18
    // Runs from 0 for -170 to 35 for 180, with the reference axis at 17. The angle must lie in
    // that range: -180 would give -1, which wraps to a huge unsigned index.
    return static_cast<std::size_t>(k + 17);
}

std::vector<std::size_t> Horizontal(std::initializer_list<double> angles) {
    std::vector<std::size_t> result;
    for (const double a : angles) {
        result.push_back(IndexOf(Plane::Horizontal, a));
    }
    return result;
}

std::vector<std::size_t> Vertical(std::initializer_list<double> angles) {
    std::vector<std::size_t> result;
    for (const double a : angles) {
        result.push_back(IndexOf(Plane::Vertical, a));
    }
    return result;
}

// Members are indices into the 70 directions, not angles. A direction may belong to several
// groups: the seven horizontal ones of the listening window are also the front wall's.
struct Groups {
    std::vector<std::size_t> listeningWindow, floor, ceiling, frontWall, sideWall, rearWall;
};

// Built on the first call and shared by reference afterwards. The group sizes 9, 3, 3, 7, 10 and 3
// are repeated as literal divisors in CurvesAt, so a change to a list here needs a change there.
const Groups& DirectionGroups() {
    static const Groups groups = [] {
        Groups g;
        g.listeningWindow = Horizontal({0, -10, 10, -20, 20, -30, 30});
        // Vertical 0 is left out because it maps to the same index as horizontal 0, which would
        // then count twice in the average.
        for (const std::size_t v : Vertical({-10, 10})) {
            g.listeningWindow.push_back(v);
        }
        g.floor = Vertical({-20, -30, -40});
        g.ceiling = Vertical({40, 50, 60});
        g.frontWall = Horizontal({0, -10, 10, -20, 20, -30, 30});
        g.sideWall = Horizontal({-40, 40, -50, 50, -60, 60, -70, 70, -80, 80});
        g.rearWall = Horizontal({-90, 90, 180});
        return g;
    }();
    return groups;
}

// The factor is 10, not 20, because the argument is already a square: 0.25 gives about -6.02 dB.
// Zero gives minus infinity.
double Db(double meanSquare) {
    return 10 * std::log10(meanSquare);
}

} // namespace

std::string_view NameOf(Curve curve) {
    // The enumerator's value is the index, so the names must keep the order of Curve. A list that
    // is too short would still compile and leave empty names at the end.
    static constexpr std::array<std::string_view, CurveCount> names = {
        "on_axis",
        "listening_window",
        "early_reflections",
        "sound_power",
        "predicted_in_room",
        "sound_power_di",
        "early_reflections_di",
        "floor",
        "ceiling",
        "front_wall",
        "side_wall",
        "rear_wall",
    };
    return names[static_cast<std::size_t>(curve)];
}

std::string_view NameOf(EarlyReflectionsRule rule) {
    return rule == EarlyReflectionsRule::Pooled ? "pooled" : "bounces";
}

const std::array<Direction, DirectionCount>& SpinDirections() {
    static const std::array<Direction, DirectionCount> directions = [] {
        std::array<Direction, DirectionCount> d{};
        std::size_t i = 0;
        // This order is the inverse of IndexOf: 36 horizontal entries, then 34 vertical ones,
        // which fill the array exactly. Changing either loop means changing the offsets there.
        for (int k = -17; k <= 18; ++k) {
            d[i++] = {Plane::Horizontal, k * Step};
        }
        for (int k = -17; k <= 17; ++k) {
            if (k != 0) {
                d[i++] = {Plane::Vertical, k * Step};
            }
        }
        return d;
    }();
    return directions;
}

const std::array<double, DirectionCount>& SoundPowerWeights() {
    static const std::array<double, DirectionCount> weights = [] {
        std::array<double, DirectionCount> w{};
        for (std::size_t i = 0; i < DirectionCount; ++i) {
            const double fromAxis = std::abs(SpinDirections()[i].angleDeg);
            // Folds the angle onto 0 to 90, since the table covers one half and the other mirrors
            // it: 170 becomes 10 and uses entry 1, -90 becomes 90 and uses entry 9.
            const double fromEitherEnd = std::min(fromAxis, 180 - fromAxis);
            w[i] = StandardWeights[static_cast<std::size_t>(std::lround(fromEitherEnd / Step))];
        }
        // The weights as picked sum to about 0.99637, not 1: 0 and 180 occur once each, 90 degrees
        // from the axis four times and every other table angle eight times. Dividing by the sum
        // makes equal pressure in all directions give the same level as on axis.
        const double sum = std::accumulate(w.begin(), w.end(), 0.0);
        for (double& x : w) {
            x /= sum;
        }
        return w;
    }();
    return weights;
}

namespace {

// The curves at one point from its 70 mean squares, into the spinorama's point i.
void CurvesAt(std::span<const double> p2, EarlyReflectionsRule rule, std::size_t i,
              Spinorama& spin) {
    const Groups& g = DirectionGroups();
    const std::array<double, DirectionCount>& weights = SoundPowerWeights();
    const auto sumOf = [&](const std::vector<std::size_t>& group) {
        double sum = 0;
        for (const std::size_t d : group) {
            sum += p2[d];
        }
        return sum;
    };
    // All averaging is done on mean squares; only the finished averages go to dB.
    const double lw = sumOf(g.listeningWindow) / 9;
    const std::array<double, 5> bounceSums = {sumOf(g.floor), sumOf(g.ceiling), sumOf(g.frontWall),
                                              sumOf(g.sideWall), sumOf(g.rearWall)};
    const std::array<double, 5> bounceCounts = {3, 3, 7, 10, 3};
    double er = 0;
    for (std::size_t b = 0; b < 5; ++b) {
        // Pooled gives each of the 26 directions 1/26, so the side wall with its 10 directions
        // counts most. Otherwise each bounce counts 1/5 whatever its size: a floor direction then
        // weighs 1/15 and a side-wall direction 1/50.
        er += rule == EarlyReflectionsRule::Pooled ? bounceSums[b] / 26
                                                   : bounceSums[b] / bounceCounts[b] / 5;
    }
    double sp = 0;
    for (std::size_t d = 0; d < DirectionCount; ++d) {
        sp += weights[d] * p2[d];
    }
    const double lwDb = Db(lw), erDb = Db(er), spDb = Db(sp);
    // Writes by index, so the curves must already have their full length, which Sized provides.
    const auto set = [&spin, i](Curve c, double value) {
        spin.levelsDb[static_cast<std::size_t>(c)][i] = value;
    };
    set(Curve::OnAxis, Db(p2[IndexOf(Plane::Horizontal, 0)]));
    set(Curve::ListeningWindow, lwDb);
    set(Curve::EarlyReflections, erDb);
    set(Curve::SoundPower, spDb);
    set(Curve::PredictedInRoom, Db(0.12 * lw + 0.44 * er + 0.44 * sp));
    set(Curve::SoundPowerDi, lwDb - spDb);
    set(Curve::EarlyReflectionsDi, lwDb - erDb);
    set(Curve::Floor, Db(bounceSums[0] / 3));
    set(Curve::Ceiling, Db(bounceSums[1] / 3));
    set(Curve::FrontWall, Db(bounceSums[2] / 7));
    set(Curve::SideWall, Db(bounceSums[3] / 10));
    set(Curve::RearWall, Db(bounceSums[4] / 3));
}

Spinorama Sized(std::span<const double> frequencies) {
    Spinorama spin;
    spin.frequencies.assign(frequencies.begin(), frequencies.end());
    for (std::vector<double>& curve : spin.levelsDb) {
        // CurvesAt assigns to existing elements and never appends, so each curve needs its length
        // before the first point.
        curve.resize(frequencies.size());
    }
    return spin;
}

} // namespace

// The weights of a level curve sum to 1. For the two indices the result is all zeros, so a caller
// should test IsIndex first.
std::array<double, DirectionCount> CurveWeights(Curve curve, EarlyReflectionsRule rule) {
    const Groups& g = DirectionGroups();
    std::array<double, DirectionCount> w{};
    const auto add = [&w](const std::vector<std::size_t>& group, double share) {
        for (const std::size_t d : group) {
            // Adds rather than assigns because the parts of a curve overlap. In the predicted
            // in-room curve with the pooled rule, horizontal 0 collects 0.12/9 from the listening
            // window, 0.44/26 from the front wall and about 0.00027 from the sound power, some
            // 0.0305 in all.
            w[d] += share / static_cast<double>(group.size());
        }
    };
    const auto earlyReflections = [&](double share) {
        const std::vector<std::size_t>* bounces[] = {&g.floor, &g.ceiling, &g.frontWall,
                                                     &g.sideWall, &g.rearWall};
        for (const auto* bounce : bounces) {
            // The bounce's size cancels against the division in add, which leaves share / 26 for
            // each direction when pooled.
            add(*bounce, rule == EarlyReflectionsRule::Pooled
                             ? share * static_cast<double>(bounce->size()) / 26
                             : share / 5);
        }
    };
    const auto soundPower = [&](double share) {
        for (std::size_t d = 0; d < DirectionCount; ++d) {
            w[d] += share * SoundPowerWeights()[d];
        }
    };
    switch (curve) {
    case Curve::OnAxis:
        w[IndexOf(Plane::Horizontal, 0)] = 1;
        break;
    case Curve::ListeningWindow:
        add(g.listeningWindow, 1);
        break;
    case Curve::EarlyReflections:
        earlyReflections(1);
        break;
    case Curve::SoundPower:
        soundPower(1);
        break;
    case Curve::PredictedInRoom:
        add(g.listeningWindow, 0.12);
        earlyReflections(0.44);
        soundPower(0.44);
        break;
    case Curve::Floor:
        add(g.floor, 1);
        break;
    case Curve::Ceiling:
        add(g.ceiling, 1);
        break;
    case Curve::FrontWall:
        add(g.frontWall, 1);
        break;
    case Curve::SideWall:
        add(g.sideWall, 1);
        break;
    case Curve::RearWall:
        add(g.rearWall, 1);
        break;
    case Curve::SoundPowerDi:
    case Curve::EarlyReflectionsDi:
        break; // differences of levels: no mean square of their own
    }
    return w;
}

Spinorama SpinoramaOfMeanSquares(std::span<const double> frequencies,
                                 std::span<const double> meanSquares, EarlyReflectionsRule rule) {
    const std::size_t n = frequencies.size();
    Spinorama spin = Sized(frequencies);
    std::array<double, DirectionCount> p2{};
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t d = 0; d < DirectionCount; ++d) {
            // The input keeps each direction's points together, while CurvesAt wants one point's
            // directions. With 3 frequencies, direction 2 at point 1 is element 7. The input must
            // hold 70 values for each frequency.
            p2[d] = meanSquares[d * n + i];
        }
        CurvesAt(p2, rule, i, spin);
    }
    return spin;
}

DirectionalFactors::DirectionalFactors(const AcousticWays& ways,
                                       std::span<const double> frequencies)
    : frequencies_(frequencies.begin(), frequencies.end())
    , factors_(DirectionCount * frequencies.size()) {
    const std::size_t n = frequencies_.size();
    // One buffer reused for each way and direction; its values are copied out before the next call
    // refills it.
    std::vector<Complex> way(n);
    for (std::size_t d = 0; d < DirectionCount; ++d) {
        for (std::size_t w = 0; w < circuit::OutputCount; ++w) {
            ways.of[w].FactorsToward(SpinDirections()[d], frequencies_, way);
            for (std::size_t i = 0; i < n; ++i) {
                // Stored point by point, as At reads it, so that the direction loop in SpinoramaOf
                // walks through adjacent elements.
                factors_[i * DirectionCount + d][w] = way[i];
            }
        }
    }
}

Spinorama SpinoramaOf(std::span<const circuit::OutputResponse> electrical,
                      const DirectionalFactors& factors, const circuit::Polarities& polarities,
                      EarlyReflectionsRule rule) {
    Spinorama spin = Sized(factors.Frequencies());
    std::array<double, DirectionCount> p2{};
    for (std::size_t i = 0; i < spin.frequencies.size(); ++i) {
        // Polarity does not depend on direction, so it is applied once a point, outside the inner
        // loop. The electrical responses must follow the factors' frequencies in order, with at
        // least one for each.
        const circuit::OutputResponse signedOutputs = WithPolarities(electrical[i], polarities);
        for (std::size_t d = 0; d < DirectionCount; ++d) {
            // std::norm is the squared magnitude, not the magnitude: 3 + 4i gives 25. The ways are
            // summed as complex values first, so their phases can reinforce or cancel.
            p2[d] = std::norm(SumAtListener(signedOutputs, factors.At(d, i)));
        }
        CurvesAt(p2, rule, i, spin);
    }
    return spin;
}

std::vector<std::vector<double>>
NormalisedPlaneLevelsDb(std::span<const circuit::OutputResponse> electrical,
                        std::span<const double> frequencies, const AcousticWays& ways,
                        const circuit::Polarities& polarities, Plane plane,
                        std::span<const double> anglesDeg) {
    const std::size_t n = frequencies.size();
    std::vector<std::array<Complex, circuit::OutputCount>> factors(n);
    std::vector<Complex> way(n);
    // The calls share factors and way as scratch space and overwrite them entirely, so each result
    // is returned in a vector of its own. The direction is passed on directly, without IndexOf, so
    // the angle need not be a multiple of 10.
    const auto levelsToward = [&](const Direction& direction) {
        for (std::size_t w = 0; w < circuit::OutputCount; ++w) {
            ways.of[w].FactorsToward(direction, frequencies, way);
            for (std::size_t i = 0; i < n; ++i) {
                factors[i][w] = way[i];
            }
        }
        std::vector<double> levels(n);
        for (std::size_t i = 0; i < n; ++i) {
            levels[i] =
                Db(std::norm(SumAtListener(WithPolarities(electrical[i], polarities), factors[i])));
        }
        return levels;
    };
    // Computed once, before the loop, as the reference for all angles. Subtracting it at each
    // point divides out whatever the on-axis response does there: -9 dB toward an angle against -3
    // dB on axis gives -6.
    const std::vector<double> onAxis = levelsToward(ReferenceAxis);
    std::vector<std::vector<double>> result;
    for (const double angle : anglesDeg) {
        std::vector<double> levels = levelsToward({plane, angle});
        for (std::size_t i = 0; i < n; ++i) {
            levels[i] -= onAxis[i];
        }
        result.push_back(std::move(levels));
    }
    return result;
}

} // namespace crossover::acoustic
