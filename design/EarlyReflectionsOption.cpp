/*
 * Adds the --early-reflections option to a command and, once the command line is parsed, gives the
 * averaging rule it names.
 */
#include "design/EarlyReflectionsOption.h"

#include "design/DesignOptions.h"

namespace crossover::design {

EarlyReflectionsOption::EarlyReflectionsOption(CLI::App& command, const std::string& when) {
    option_ = command
                  .add_option("--early-reflections", name_,
                              "pooled|bounces: " + when +
                                  ", the early reflections as the mean square of the 26 "
                                  "directions of the bounces pooled (as published curves are), "
                                  "or as the mean of the five bounces' mean squares; the PIR and "
                                  "the ERDI follow")
                  ->check(OneOf({"pooled", "bounces"}))
                  ->capture_default_str();
}

// OneOf lets only the two names through the parse, so whatever is not "bounces" is "pooled".
acoustic::EarlyReflectionsRule EarlyReflectionsOption::Rule() const {
    return name_ == "bounces" ? acoustic::EarlyReflectionsRule::Bounces
                              : acoustic::EarlyReflectionsRule::Pooled;
}

// Counts uses on the command line, so "pooled" typed out is told apart from the default.
bool EarlyReflectionsOption::Given() const {
    return option_->count() != 0;
}

} // namespace crossover::design
