#pragma once

#include "circuit/OutputResponse.h"

#include <memory>
#include <type_traits>

namespace crossover::circuit {

// A borrowed reference to anything that gives the three outputs at a frequency: the nodal
// analysis, or any faster evaluator of the same circuit. It does not own what it refers to,
// which must outlive it; it is cheap to copy.
class ResponseFunction {
public:
    template <class Evaluator>
    requires(!std::is_same_v<std::remove_cvref_t<Evaluator>, ResponseFunction> &&
             std::is_invocable_r_v<OutputResponse, const Evaluator&, double>)
        ResponseFunction(const Evaluator& evaluator) // NOLINT: converts like a function reference
        : object_(std::addressof(evaluator))
        , call_([](const void* object, double frequency) {
            return (*static_cast<const Evaluator*>(object))(frequency);
        }) {}

    OutputResponse operator()(double frequency) const { return call_(object_, frequency); }

private:
    const void* object_;
    OutputResponse (*call_)(const void*, double);
};

} // namespace crossover::circuit
