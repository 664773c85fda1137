#pragma once

#include "acoustic/Spinorama.h"

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace crossover::design {

// --early-reflections pooled|bounces: the early reflections of the curves off axis as the mean
// square of the 26 directions of the bounces pooled (as published curves are, the default), or
// as the mean of the five bounces' mean squares. The PIR and the ERDI follow.
class EarlyReflectionsOption {
public:
    // when: where the option acts in this command, for --help ("with --cta2034").
    EarlyReflectionsOption(CLI::App& command, const std::string& when);

    acoustic::EarlyReflectionsRule Rule() const;
    bool Given() const;

private:
    std::string name_ = "pooled";
    const CLI::Option* option_ = nullptr;
};

} // namespace crossover::design
