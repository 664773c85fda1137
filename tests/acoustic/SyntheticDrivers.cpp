/*
 * Builds loudspeaker drivers with a known closed-form response and writes them as measurement text
 * files, so that curves computed from the files can be checked against the formula. A driver is a
 * sensitivity times a chain of filter sections, evaluated as one complex value per frequency, from
 * which both level and phase are taken. For directions off axis a real piston factor multiplies
 * that value, and each plane and angle gets its own file. The three drivers are built on first use
 * and returned by reference, so pointers to them may be kept.
 */
#include "tests/acoustic/SyntheticDrivers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <stdexcept>

namespace crossover::test_support {

std::complex<double> Section::At(double frequency) const {
    // Frequency is scaled so that s = j at the corner. A second-order high-pass there gives -1 /
    // (j / q) = jq, so its gain at the corner is q itself: Q 0.7 is about 3.1 dB down.
    const std::complex<double> s(0, frequency / cornerHz);
    return (numerator[0] * s * s + numerator[1] * s + numerator[2]) /
           (denominator[0] * s * s + denominator[1] * s + denominator[2]);
}

Section HighPass2(double cornerHz, double q) {
    return {cornerHz, {1, 0, 0}, {1, 1 / q, 1}};
}

Section LowPass1(double cornerHz) {
    return {cornerHz, {0, 0, 1}, {0, 1, 1}};
}

Section LowPass2(double cornerHz, double q) {
    return {cornerHz, {0, 0, 1}, {1, 1 / q, 1}};
}

// At the centre the squared and constant terms cancel, leaving (a / q) / (1 / (a q)) = a squared.
// That is why the exponent divides by 40, not 20: for 5 dB a is about 1.334 and its square 1.778,
// which is 5 dB. Far from the centre the gain tends to 1.
Section Peak(double centreHz, double q, double gainDb) {
    const double a = std::pow(10.0, gainDb / 40);
    return {centreHz, {1, a / q, 1}, {1, 1 / (a * q), 1}};
}

std::complex<double> SyntheticDriver::At(double frequency) const {
    std::complex<double> h = std::pow(10.0, sensitivityDb / 20);
    for (const Section& section : sections) {
        h *= section.At(frequency);
    }
    return h;
}

double SyntheticDriver::LevelDb(double frequency) const {
    return 20 * std::log10(std::abs(At(frequency)));
}

double SyntheticDriver::PhaseDeg(double frequency) const {
    const double degrees = std::arg(At(frequency)) * 180 / std::numbers::pi;
    // Keeps the range above -180 up to and including 180; arg can return -180 for a negative real
    // value whose imaginary part is negative zero.
    return degrees <= -180 ? degrees + 360 : degrees;
}

const SyntheticDriver& Woofer() {
    static const SyntheticDriver driver{
        "woofer",
        "2nd-order high-pass at 45 Hz (Q 0.7), 1st-order roll-off at 2 kHz, +5 dB breakup peak "
        "at 4 kHz (Q 2)",
        87.0,
        {HighPass2(45, 0.7), LowPass1(2000), Peak(4000, 2, 5)}};
    return driver;
}

const SyntheticDriver& MidRange() {
    static const SyntheticDriver driver{
        "midrange",
        "band-pass: 2nd-order high-pass at 150 Hz and low-pass at 6 kHz (Q 0.707)",
        90.0,
        {HighPass2(150, std::numbers::sqrt2 / 2), LowPass2(6000, std::numbers::sqrt2 / 2)}};
    return driver;
}

const SyntheticDriver& Tweeter() {
    static const SyntheticDriver driver{
        "tweeter", "2nd-order high-pass at 900 Hz, Q 1.2", 92.0, {HighPass2(900, 1.2)}};
    return driver;
}

std::vector<double> FileFrequencies(int pointsPerOctave) {
    std::vector<double> frequencies;
    const int count =
        static_cast<int>(std::round(std::log2(FileHighestHz / FileLowestHz) * pointsPerOctave));
    // There are count steps and so count + 1 points. The last is set outright, so rounding in exp2
    // cannot move the top of the range.
    for (int k = 0; k <= count; ++k) {
        frequencies.push_back(k == count ? FileHighestHz
                                         : FileLowestHz * std::exp2(k / double(pointsPerOctave)));
    }
    return frequencies;
}

std::string FrdText(const SyntheticDriver& driver, bool withPhase) {
    std::string text = "* synthetic " + driver.name + ": " + driver.description + "\n" +
                       "* analytic and minimum phase; " + std::to_string(FilePointsPerOctave) +
                       " points an octave\n" +
                       (withPhase ? "* Freq(Hz) SPL(dB) Phase(degrees)\n" : "* Freq(Hz) SPL(dB)\n");
    char line[96];
    for (const double f : FileFrequencies()) {
        if (withPhase) {
            std::snprintf(line, sizeof line, "%.9g %.5f %.5f\n", f, driver.LevelDb(f),
                          driver.PhaseDeg(f));
        } else {
            std::snprintf(line, sizeof line, "%.9g %.5f\n", f, driver.LevelDb(f));
        }
        text += line;
    }
    return text;
}

std::filesystem::path WriteFrd(const std::filesystem::path& folder, const SyntheticDriver& driver,
                               bool withPhase) {
    // The two variants have different names, so both can stand in one folder, which must already
    // exist.
    const auto path = folder / (driver.name + (withPhase ? ".frd" : "-level.frd"));
    std::ofstream out(path, std::ios::binary);
    out << FrdText(driver, withPhase);
    // A failed open leaves the stream failed, so this one check covers opening, writing and
    // flushing.
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + path.string());
    }
    return path;
}

// Computes 2 J1(x) / x. Angles behind the baffle are mirrored to the front and halved: 120 degrees
// is half of 60, and 180 gives 0.5. The sign is kept, so past a null the pressure flips polarity.
// With radius 0.013 m at 20 kHz the first null, x about 3.83, falls near 54 degrees.
double PistonDirectivity(double radiusMetres, double angleDeg, double frequency) {
    const double folded = std::abs(angleDeg) > 90 ? 180 - std::abs(angleDeg) : angleDeg;
    const double x = 2 * std::numbers::pi * frequency / 343.0 * radiusMetres *
                     std::sin(folded * std::numbers::pi / 180);
    // The limit at x = 0 is 1, where the quotient would be 0 / 0. The absolute value keeps the
    // Bessel argument non-negative for negative angles.
    const double front =
        std::abs(x) < 1e-8 ? 1.0 : 2 * std::cyl_bessel_j(1.0, std::abs(x)) / std::abs(x);
    return std::abs(angleDeg) > 90 ? front / 2 : front;
}

std::complex<double> PistonPressure(const SyntheticDriver& driver, double radiusMetres,
                                    double angleDeg, double frequency) {
    return driver.At(frequency) * PistonDirectivity(radiusMetres, angleDeg, frequency);
}

void WritePistonPolarSet(const std::filesystem::path& folder, const SyntheticDriver& driver,
                         double radiusMetres) {
    std::filesystem::create_directories(folder);
    for (const char* plane : {"hor", "ver"}) {
        // Runs from -170 to 180, 36 angles per plane; -180 is left out as the same direction as
        // 180.
        for (int k = -17; k <= 18; ++k) {
            const double angle = k * 10.0;
            std::string text = "* synthetic piston of radius " + std::to_string(radiusMetres) +
                               " m: " + driver.name + " at " + std::to_string(k * 10) + "\n";
            char line[96];
            for (const double f : FileFrequencies(PolarPointsPerOctave)) {
                const std::complex<double> p = PistonPressure(driver, radiusMetres, angle, f);
                // A null written 200 dB down: finite, and far below anything it is summed with.
                const double level = 20 * std::log10(std::max(std::abs(p), 1e-10));
                // Seventeen significant digits let each double be read back exactly, so the files
                // add no rounding error of their own.
                std::snprintf(line, sizeof line, "%.17g %.17g %.17g\n", f, level,
                              std::arg(p) * 180 / std::numbers::pi);
                text += line;
            }
            const auto path =
                folder / (driver.name + " " + plane + " " + std::to_string(k * 10) + ".frd");
            std::ofstream out(path, std::ios::binary);
            out << text;
            if (!out.flush()) {
                throw std::runtime_error("cannot write " + path.string());
            }
        }
    }
}

} // namespace crossover::test_support
