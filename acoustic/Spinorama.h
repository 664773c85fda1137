#pragma once

#include "acoustic/AcousticSum.h"
#include "acoustic/AcousticWay.h"
#include "circuit/OutputResponse.h"

#include <array>
#include <span>
#include <string_view>
#include <vector>

namespace crossover::acoustic {

// The loudspeaker's curves off axis and in a room, as the CTA-2034-A standard defines them on
// the 70 directions of two orbits: mean squares of pressures, back in dB.
enum class Curve {
    OnAxis,
    ListeningWindow,
    EarlyReflections,
    SoundPower,
    PredictedInRoom,
    SoundPowerDi,
    EarlyReflectionsDi,
    Floor,
    Ceiling,
    FrontWall,
    SideWall,
    RearWall,
};
inline constexpr std::size_t CurveCount = 12;
inline constexpr std::array<Curve, CurveCount> Curves = {
    Curve::OnAxis,          Curve::ListeningWindow, Curve::EarlyReflections,   Curve::SoundPower,
    Curve::PredictedInRoom, Curve::SoundPowerDi,    Curve::EarlyReflectionsDi, Curve::Floor,
    Curve::Ceiling,         Curve::FrontWall,       Curve::SideWall,           Curve::RearWall,
};

// The curve's name in outputs: "on_axis", "listening_window" ...
std::string_view NameOf(Curve curve);
// Whether the curve is a directivity index (a difference of levels) rather than a level.
constexpr bool IsIndex(Curve curve) {
    return curve == Curve::SoundPowerDi || curve == Curve::EarlyReflectionsDi;
}

// How the early reflections are averaged: the mean square of the 26 directions of the five
// bounces pooled (as measurement systems compute it and published curves show it), or the mean
// of the five bounces' own mean squares.
enum class EarlyReflectionsRule { Pooled, Bounces };
std::string_view NameOf(EarlyReflectionsRule rule);

// The 70 directions: the horizontal orbit every 10 degrees from -170 to 180 (36), then the
// vertical one from -170 to 170 without 0 (34); 0 and 180 are the horizontal orbit's.
inline constexpr std::size_t DirectionCount = 70;
const std::array<Direction, DirectionCount>& SpinDirections();

// The sound-power weight of each of SpinDirections, scaled to a sum of 1: the standard's weight
// for the angle from the reference axis, divided by the sum of the weights used.
const std::array<double, DirectionCount>& SoundPowerWeights();

// The weight of each of SpinDirections in the mean square of a level curve (not an index), so
// that the curve is 10 log10 of the sum of weight times mean square: what a search that aims at
// the curve sums, once per direction.
std::array<double, DirectionCount> CurveWeights(Curve curve, EarlyReflectionsRule rule);

// The curves in dB at each frequency.
struct Spinorama {
    std::vector<double> frequencies;
    std::array<std::vector<double>, CurveCount> levelsDb;

    const std::vector<double>& Of(Curve curve) const {
        return levelsDb[static_cast<std::size_t>(curve)];
    }
};

// The curves from the mean-square pressure of each direction at each frequency:
// meanSquares[direction * frequencies.size() + point], directions in the order of SpinDirections.
Spinorama SpinoramaOfMeanSquares(std::span<const double> frequencies,
                                 std::span<const double> meanSquares, EarlyReflectionsRule rule);

// Each way's factor toward every direction at each of a list of frequencies, computed once for
// any number of circuits evaluated there.
class DirectionalFactors {
public:
    DirectionalFactors(const AcousticWays& ways, std::span<const double> frequencies);

    std::span<const double> Frequencies() const { return frequencies_; }
    // The factors of the direction at the point.
    const std::array<Complex, circuit::OutputCount>& At(std::size_t direction,
                                                        std::size_t point) const {
        return factors_[point * DirectionCount + direction];
    }

private:
    std::vector<double> frequencies_;
    std::vector<std::array<Complex, circuit::OutputCount>>
        factors_; // a point's directions together
};

// The curves of the acoustic sum of a circuit whose outputs electrical gives at the factors'
// frequencies, with each way's polarity.
Spinorama SpinoramaOf(std::span<const circuit::OutputResponse> electrical,
                      const DirectionalFactors& factors, const circuit::Polarities& polarities,
                      EarlyReflectionsRule rule);

// The level in dB of the acoustic sum toward each angle (degrees) of a plane at each frequency,
// relative to its level on the reference axis there: levels[angle][point]. What a polar map
// shows.
std::vector<std::vector<double>>
NormalisedPlaneLevelsDb(std::span<const circuit::OutputResponse> electrical,
                        std::span<const double> frequencies, const AcousticWays& ways,
                        const circuit::Polarities& polarities, Plane plane,
                        std::span<const double> anglesDeg);

} // namespace crossover::acoustic
