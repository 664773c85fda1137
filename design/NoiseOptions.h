#pragma once

#include "circuit/OpAmpTypes.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include <string>

namespace crossover::design {

// --source-impedance: the impedance of what drives the input, in ohms (600, 1k); its thermal
// noise counts.
class SourceImpedanceOption {
public:
    explicit SourceImpedanceOption(CLI::App& command);

    // Checked: at least 0.
    double Ohms() const;

private:
    std::string text_ = "0";
};

// --rails: the symmetric supplies, +-15V by default (15, 15V, +-15V, ±15V).
class RailsOption {
public:
    explicit RailsOption(CLI::App& command);

    // Checked: above 0 and above the op-amp's swing to the rails.
    double Volts(const circuit::OpAmpFigures& type) const;

private:
    std::string text_ = "±15V";
};

// The op-amp's figures as the commands print them back, under names with their units.
nlohmann::json OpAmpJson(const circuit::OpAmpFigures& type, bool idealGain);

// The op-amp's part of a command's one-line description.
std::string DescribeOpAmp(const circuit::OpAmpFigures& type, bool idealGain);

} // namespace crossover::design
