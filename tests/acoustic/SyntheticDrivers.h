#pragma once

#include <array>
#include <complex>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace crossover::test_support {

// One second-order factor of an analytic driver's response in s = j f / corner:
// (b2 s^2 + b1 s + b0) / (a2 s^2 + a1 s + a0). Every zero lies in the left half-plane or at 0,
// so the product is minimum phase and its phase is the one the Bode relation gives.
struct Section {
    double cornerHz;
    std::array<double, 3> numerator;   // b2, b1, b0
    std::array<double, 3> denominator; // a2, a1, a0

    std::complex<double> At(double frequency) const;
};

Section HighPass2(double cornerHz, double q);
Section LowPass1(double cornerHz);
Section LowPass2(double cornerHz, double q);
// A resonance of the given height in dB and quality at its centre.
Section Peak(double centreHz, double q, double gainDb);

// A driver made of sections, as a pressure in dB SPL for 1 V.
struct SyntheticDriver {
    std::string name;
    std::string description;
    double sensitivityDb;
    std::vector<Section> sections;

    std::complex<double> At(double frequency) const; // relative to 0 dB SPL
    double LevelDb(double frequency) const;
    double PhaseDeg(double frequency) const; // in (-180, 180]
};

// The three drivers of the tests and the examples, each corner two octaves or more inside the
// files' 10 Hz to 40 kHz: a woofer (2nd-order high-pass at 45 Hz, a 1st-order roll-off at 2 kHz,
// a breakup peak at 4 kHz), a mid-range (band-pass 150 Hz to 6 kHz) and a tweeter (2nd-order
// high-pass at 900 Hz, Q 1.2).
const SyntheticDriver& Woofer();
const SyntheticDriver& MidRange();
const SyntheticDriver& Tweeter();

inline constexpr double FileLowestHz = 10;
inline constexpr double FileHighestHz = 40e3;
inline constexpr int FilePointsPerOctave = 24;

// The frequencies of the files: 1/24 octave (or as many points an octave as asked) from 10 Hz,
// 40 kHz included.
std::vector<double> FileFrequencies(int pointsPerOctave = FilePointsPerOctave);

// The polar sets' density: a piston's nulls off axis come closer together in frequency than a
// driver's features on axis do.
inline constexpr int PolarPointsPerOctave = 48;

// The driver as an FRD file's text: header lines, then "frequency level [phase]" with the phase
// wrapped to (-180, 180] as measurement programs write it.
std::string FrdText(const SyntheticDriver& driver, bool withPhase);

// Writes FrdText to folder/name.frd (with phase) or folder/name-level.frd (without); the path.
std::filesystem::path WriteFrd(const std::filesystem::path& folder, const SyntheticDriver& driver,
                               bool withPhase);

// A rigid circular piston of the radius in metres on a baffle, far field: 2 J1(x) / x with
// x = k a sin(angle) in front (|angle| up to 90 degrees); behind the baffle, to keep every level
// finite, the front's mirror image 6 dB down. At the speed of sound of the acoustic library.
double PistonDirectivity(double radiusMetres, double angleDeg, double frequency);

// The driver's pressure at the angle: its on-axis response times the piston's directivity.
std::complex<double> PistonPressure(const SyntheticDriver& driver, double radiusMetres,
                                    double angleDeg, double frequency);

// The driver as a piston, one FRD file with phase for every 10 degrees of both planes at
// PolarPointsPerOctave, named
// "<name> hor <angle>.frd" and "<name> ver <angle>.frd" (-170 to 180) into folder, which is made.
void WritePistonPolarSet(const std::filesystem::path& folder, const SyntheticDriver& driver,
                         double radiusMetres);

} // namespace crossover::test_support
