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
    // The part numbers the figures are sold under: one op-amp to an 8-pin package, two to one;
    // empty where the type does not come so.
    std::string_view singlePart;
    std::string_view dualPart;
    double openLoopGain;    // A0, a plain ratio (V/V)
    double gainBandwidthHz; // the unity-gain frequency of the single pole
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
    //  name      single    dual       A0    GBW     slew  en    fc     in      swing out
    {"LF356",   "LF356",  "",        2e5,  5e6,   12,   12,   60,    0.01,   2.0,  25},
    {"TL071",   "TL071",  "TL072",   2e5,  3e6,   13,   18,   200,   0.01,   1.5,  26},
    {"NE5534",  "NE5534", "",        1e5,  10e6,  6,    3.5,  100,   0.4,    1.5,  38},
    {"NE5532",  "",       "NE5532",  1e5,  10e6,  9,    5,    100,   0.7,    1.5,  38},
    {"OPA134",  "OPA134", "OPA2134", 1e6,  8e6,   20,   8,    100,   0.003,  1.0,  35},
    {"LM4562",  "",       "LM4562",  1e7,  55e6,  20,   2.7,  60,    1.6,    1.4,  26},
    {"OPA1612", "",       "OPA1612", 3.2e6, 40e6, 27,   1.1,  20,    1.7,    0.2,  55},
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

// The row of the type named, by its own name or either part number, in any case; nothing if
// unknown.
constexpr std::optional<OpAmpFigures> FindOpAmpType(std::string_view name) {
    for (const OpAmpFigures& row : OpAmpTypes) {
        for (const std::string_view known : {row.name, row.singlePart, row.dualPart}) {
            if (!known.empty() && opamp_types_detail::SameName(known, name)) {
                return row;
            }
        }
    }
    return std::nullopt;
}

// The name as the table spells it (OPA2134 for "opa2134"): the row's name or the part number
// given; empty if unknown.
constexpr std::string_view SpelledOpAmpType(std::string_view name) {
    for (const OpAmpFigures& row : OpAmpTypes) {
        for (const std::string_view known : {row.name, row.singlePart, row.dualPart}) {
            if (!known.empty() && opamp_types_detail::SameName(known, name)) {
                return known;
            }
        }
    }
    return {};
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
            for (const std::string_view part : {row.name, row.singlePart, row.dualPart}) {
                if (!part.empty() && FindOpAmpType(part)->name != row.name) {
                    return false;
                }
            }
            if (row.singlePart.empty() && row.dualPart.empty()) {
                return false;
            }
        }
        return true;
    }(),
    "every name and part number finds its own row, and every row is sold");
static_assert(DiagramOpAmp.name == OpAmpType, "the diagram's op-amp has a row");

} // namespace crossover::circuit
