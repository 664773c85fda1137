#pragma once

#include "optimise/FlatnessObjective.h"
#include "tests/acoustic/SyntheticDrivers.h"

namespace crossover::test_support {

// A synthetic driver of the acoustic tests as the optimiser takes a driver: its analytic
// response, its sensitivity included.
inline optimise::DriverFunction Synthetic(const SyntheticDriver& driver) {
    return [&driver](double f) { return driver.At(f); };
}

} // namespace crossover::test_support
