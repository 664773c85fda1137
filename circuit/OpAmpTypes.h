#pragma once

#include "circuit/Netlist.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace crossover::circuit {

// The figures of one op-amp type that the analyses use. They are the typical values that the
// makers' datasheets print, at 25 degrees C on +-15 V supplies, modelled by this project as a
// single pole with white voltage noise, a 1/f corner and white current noise: not the makers'
// own models, and no promise about any one part.
struct OpAmpFigures {
    std::string_view name;
    std::string_view alsoSoldAs; // the same die in another package (a dual), or empty
    double openLoopGain;         // A0, a plain ratio (V/V)
    double gainBandwidthHz;      // the unity-gain frequency of the single pole
    double slewRateVoltsPerMicrosecond;
    double voltageNoiseNanovolts;  // en at 1 kHz, in nV/sqrt(Hz)
    double flickerCornerHz;        // below it, en^2 rises as (1 + fc / f)
    double currentNoisePicoamps;   // in, in pA/sqrt(Hz), at each input
    double swingToRailsVolts;      // how far the output stays from each rail into 2 kOhm
    double outputCurrentMilliamps; // the short-circuit output current
};

// Typical datasheet figures of common audio op-amps, modelled by this project: not vendor models.
// Columns: A0 in V/V, GBW in Hz, slew in V/us, en in nV/sqrt(Hz) at 1 kHz, its 1/f corner in Hz,
// in in pA/sqrt(Hz), the swing to each rail in V into 2 kOhm, the output current in mA. The
// NE5534 needs its 22 pF compensation at the noise gains of this circuit, which slows it to
// 6 V/us; the JFET and CMOS inputs (LF356, TL071, OPA134) have almost no current noise, which is
// what the circuit's high-impedance sections ask for.
// clang-format off
inline constexpr std::array<OpAmpFigures, 7> OpAmpTypes{{
    //  name      dual       A0    GBW     slew  en    fc     in      swing out
    {"LF356",   "",        2e5,  5e6,   12,   12,   60,    0.01,   2.0,  25},
    {"TL071",   "TL072",   2e5,  3e6,   13,   18,   200,   0.01,   1.5,  26},
    {"NE5534",  "",        1e5,  10e6,  6,    3.5,  100,   0.4,    1.5,  38},
    {"NE5532",  "",        1e5,  10e6,  9,    5,    100,   0.7,    1.5,  38},
    {"OPA134",  "OPA2134", 1e6,  8e6,   20,   8,    100,   0.003,  1.0,  35},
    {"LM4562",  "",        1e7,  55e6,  20,   2.7,  60,    1.6,    1.4,  26},
    {"OPA1612", "",        3.2e6, 40e6, 27,   1.1,  20,    1.7,    0.2,  55},
}};
// clang-format on

namespace opamp_types_detail {
constexpr bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
        if (upper(a[i]) != upper(b[i])) {
            return false;
        }
    }
    return true;
}
} // namespace opamp_types_detail

// The row of the type named, by its own name or its dual's, in any case; nothing if unknown.
constexpr std::optional<OpAmpFigures> FindOpAmpType(std::string_view name) {
    for (const OpAmpFigures& row : OpAmpTypes) {
        if (opamp_types_detail::SameName(row.name, name) ||
            (!row.alsoSoldAs.empty() && opamp_types_detail::SameName(row.alsoSoldAs, name))) {
            return row;
        }
    }
    return std::nullopt;
}

// The type on the circuit diagram, which every analysis takes unless told otherwise.
inline constexpr OpAmpFigures DiagramOpAmp = *FindOpAmpType(OpAmpType);

static_assert(
    [] {
        for (const OpAmpFigures& row : OpAmpTypes) {
            if (!(row.openLoopGain > 1 && row.gainBandwidthHz > 0 &&
                  row.slewRateVoltsPerMicrosecond > 0 && row.voltageNoiseNanovolts > 0 &&
                  row.flickerCornerHz >= 0 && row.currentNoisePicoamps > 0 &&
                  row.swingToRailsVolts > 0 && row.outputCurrentMilliamps > 0)) {
                return false;
            }
        }
        return true;
    }(),
    "every figure of every row is positive");
static_assert(
    [] {
        for (const OpAmpFigures& row : OpAmpTypes) {
            if (FindOpAmpType(row.name)->name != row.name ||
                (!row.alsoSoldAs.empty() && FindOpAmpType(row.alsoSoldAs)->name != row.name)) {
                return false;
            }
        }
        return true;
    }(),
    "every name, and every dual's, finds its own row");
static_assert(DiagramOpAmp.name == OpAmpType, "the diagram's op-amp has a row");

} // namespace crossover::circuit
