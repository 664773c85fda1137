#include "circuit/SpiceNoiseDeck.h"

#include "circuit/Node.h"
#include "circuit/OutputPaths.h"
#include "circuit/PartUnit.h"

#include <charconv>
#include <cmath>

namespace crossover::circuit {
namespace {

std::string Number(double value) {
    char buffer[32];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15).ptr;
    return std::string(buffer, end);
}

// The diode that makes the voltage noise is biased at this current; its incremental resistance
// kT/qI turns its shot noise 2qI and flicker noise KF I / f into a voltage.
constexpr double DiodeBiasAmps = 1e-3;
// The resistor whose thermal noise current, 4kT/R, is scaled into each input's noise current.
constexpr double CurrentNoiseOhms = 1e3;

double ThermalVoltage() {
    return Boltzmann * NoiseTemperatureKelvin / ElementaryCharge;
}

// The gain that copies the diode's white noise voltage, Vt sqrt(2q / I), to the op-amp's en.
double VoltageNoiseGain(const OpAmpNoise& noise) {
    return noise.voltageDensity /
           (ThermalVoltage() * std::sqrt(2 * ElementaryCharge / DiodeBiasAmps));
}

// KF I / f over 2qI is fc / f when KF = 2 q fc.
double FlickerCoefficient(const OpAmpNoise& noise) {
    return 2 * ElementaryCharge * noise.flickerCornerHz;
}

double CurrentNoiseGain(const OpAmpNoise& noise) {
    return noise.currentDensity / std::sqrt(FourKT / CurrentNoiseOhms);
}

constexpr std::string_view DiodeModel = "DNOISE";

} // namespace

std::string OpAmpNoiseElements(const SpiceNoise& noise) {
    std::string lines;
    lines += "* " + std::string(noise.opAmpType) +
             " noise, referred to the inputs: en = " + Number(noise.opAmp.voltageDensity) +
             " V/rtHz white with its 1/f corner at " + Number(noise.opAmp.flickerCornerHz) +
             " Hz, in = " + Number(noise.opAmp.currentDensity) + " A/rtHz at each input.\n";
    lines += "* en: diode DN biased at " + Number(DiodeBiasAmps) +
             " A; its shot noise (white) and flicker noise (KF, 1/f) across its incremental\n"
             "* resistance, scaled by ENOISE into a voltage in series with the non-inverting "
             "input.\n";
    lines += "IBIAS 0 nd DC " + Number(DiodeBiasAmps) + "\n";
    lines += "DN nd 0 " + std::string(DiodeModel) + "\n";
    lines += "ENOISE " + std::string(NoisyInputNode) + " inp nd 0 " +
             Number(VoltageNoiseGain(noise.opAmp)) + "\n";
    lines += "* in: the thermal noise current of a " + Number(CurrentNoiseOhms) + " " +
             std::string(OhmUnit) +
             " resistor shorted by a 0 V source, mirrored into\n"
             "* each input by a current-controlled current source; the two are uncorrelated.\n";
    const std::string gain = Number(CurrentNoiseGain(noise.opAmp));
    for (const char* pin : {"inm", "inp"}) {
        const std::string n = std::string("n") + (pin[2] == 'm' ? "m" : "p");
        const std::string suffix = pin[2] == 'm' ? "M" : "P";
        lines += "RN" + suffix + " " + n + " 0 " + Number(CurrentNoiseOhms) + "\n";
        lines += "VN" + suffix + " " + n + " 0 DC 0\n";
        lines += "FN" + suffix + " " + pin + " 0 VN" + suffix + " " + gain + "\n";
    }
    return lines;
}

std::string NoiseModels(const SpiceNoise& noise) {
    return ".model " + std::string(DiodeModel) +
           " D(KF=" + Number(FlickerCoefficient(noise.opAmp)) + " AF=1)\n\n";
}

std::string_view DrivenNode(double sourceOhms) {
    return sourceOhms > 0 ? "SRC" : "IN";
}

std::string SourceImpedanceLine(double sourceOhms) {
    if (!(sourceOhms > 0)) {
        return {};
    }
    return "RSOURCE SRC IN " + Number(sourceOhms) + "\n";
}

std::string NoiseAnalysisLines(const SpiceNoise& noise, std::string_view outputNode) {
    const std::string output(outputNode.empty() ? NameOf(NodeOf(noise.output)) : outputNode);
    // Every part at 300 K: 26.85 degrees C.
    return ".temp " + Number(NoiseTemperatureKelvin - 273.15) + "\n.noise v(" + output +
           ") VIN dec " + std::to_string(noise.pointsPerDecade) + ' ' + Number(noise.fromHz) + ' ' +
           Number(noise.toHz) + "\n.print noise onoise_spectrum inoise_spectrum\n";
}

} // namespace crossover::circuit
