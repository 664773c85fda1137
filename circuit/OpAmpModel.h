#pragma once

#include "circuit/OpAmpTypes.h"

#include <cstdint>
#include <numbers>
#include <string_view>

namespace crossover::circuit {

// How an op-amp of the crossover is modelled. Both kinds have infinite input impedance and zero
// output resistance; they differ in the open-loop gain:
//   ideal:        infinite gain, the inverting input a virtual ground;
//   single pole:  A(s) = A0 / (1 + s A0 / (2 pi GBW)), with A0 and GBW from an op-amp type.
// OpAmpModel::Ideal and OpAmpModel::SinglePole (the diagram's type) name the two usual models.
struct OpAmpModel {
    enum class Kind : std::uint8_t { Ideal, SinglePole };

    Kind kind;
    double dcGain;          // A0; unused when ideal
    double gainBandwidthHz; // GBW; unused when ideal

    static const OpAmpModel Ideal;
    static const OpAmpModel SinglePole;

    // The single-pole model of an op-amp type.
    static constexpr OpAmpModel Of(const OpAmpFigures& type) {
        return {Kind::SinglePole, type.openLoopGain, type.gainBandwidthHz};
    }

    constexpr bool IsIdeal() const { return kind == Kind::Ideal; }

    // 1 / A(s) is 1/A0 + s / (2 pi GBW) with one pole, 0 when ideal: a conductance-like constant
    // plus a capacitance-like term, so that the model stamps into the G and C matrices of a
    // nodal analysis and enters the closed forms as a polynomial in s. Written once here for
    // every analysis and the deck.
    constexpr double InverseGainDc() const { return IsIdeal() ? 0.0 : 1.0 / dcGain; }
    constexpr double InverseGainPerRadian() const {
        return IsIdeal() ? 0.0 : 1.0 / (2.0 * std::numbers::pi * gainBandwidthHz);
    }
    template <class Scalar> Scalar InverseGain(const Scalar& s) const {
        if (IsIdeal()) {
            return Scalar(0.0);
        }
        return Scalar(InverseGainDc()) + s * InverseGainPerRadian();
    }

    friend constexpr bool operator==(const OpAmpModel&, const OpAmpModel&) = default;
};

inline constexpr OpAmpModel OpAmpModel::Ideal{OpAmpModel::Kind::Ideal, 0.0, 0.0};
inline constexpr OpAmpModel OpAmpModel::SinglePole = OpAmpModel::Of(DiagramOpAmp);

// The diagram's type as a single pole, for code written before the types had rows.
inline constexpr double SinglePoleDcGain = OpAmpModel::SinglePole.dcGain;
inline constexpr double SinglePoleGainBandwidthHz = OpAmpModel::SinglePole.gainBandwidthHz;

// The gain that the SPICE deck gives an ideal op-amp: large enough that its error, about one part
// in 1e9, lies far below the agreement asked of the deck.
inline constexpr double SpiceIdealGain = 1e9;

constexpr std::string_view NameOf(const OpAmpModel& model) {
    return model.IsIdeal() ? "ideal" : "single-pole";
}

} // namespace crossover::circuit
