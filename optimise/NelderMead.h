#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

namespace crossover::optimise {

using Objective = std::function<double(std::span<const double>)>;

struct LocalMinimum {
    std::vector<double> x;
    double value;
    std::size_t evaluations;
};

// The downhill simplex method of Nelder and Mead from start, its first simplex start plus each
// step along its axis: no derivatives, so that it walks a minimax objective's kinks. Stops when
// the simplex's values lie within valueTolerance of each other and its vertices within
// stepTolerance (relative to the steps) of the best, or after maxEvaluations. Deterministic:
// ties keep the earlier vertex.
LocalMinimum NelderMead(const Objective& f, std::span<const double> start,
                        std::span<const double> steps, double valueTolerance, double stepTolerance,
                        std::size_t maxEvaluations);

// NelderMead again and again from the best point found, with steps halved each time, until a
// restart gains less than valueTolerance: a simplex that collapsed across a kink starts afresh
// there. At most maxEvaluations in all.
LocalMinimum RestartedNelderMead(const Objective& f, std::span<const double> start,
                                 std::span<const double> steps, double valueTolerance,
                                 std::size_t maxEvaluations);

} // namespace crossover::optimise
