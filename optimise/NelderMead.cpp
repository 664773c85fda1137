/*
 * Minimises a function of several variables without derivatives, by moving a simplex of n + 1
 * points downhill. NelderMead replaces the worst vertex by a better trial point, or shrinks the
 * simplex towards the best vertex when no trial helps. RestartedNelderMead runs it repeatedly from
 * the best point so far with smaller initial steps, under one shared evaluation budget. The budget
 * is checked between iterations, so a run can go somewhat past it.
 */
#include "optimise/NelderMead.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace crossover::optimise {
namespace {

// The standard coefficients: reflection, expansion, contraction, shrink.
constexpr double Reflect = 1.0, Expand = 2.0, Contract = 0.5, Shrink = 0.5;

} // namespace

LocalMinimum NelderMead(const Objective& f, std::span<const double> start,
                        std::span<const double> steps, double valueTolerance, double stepTolerance,
                        std::size_t maxEvaluations) {
    const std::size_t n = start.size();
    std::size_t evaluations = 0;
    const auto evaluate = [&](const std::vector<double>& x) {
        ++evaluations;
        return f(x);
    };
    std::vector<std::vector<double>> vertices(n + 1,
                                              std::vector<double>(start.begin(), start.end()));
    std::vector<double> values(n + 1);
    for (std::size_t k = 0; k < n; ++k) {
        // Each step must be nonzero: it gives the simplex its extent along that axis, and the
        // spread test below divides by it.
        vertices[k + 1][k] += steps[k];
    }
    for (std::size_t v = 0; v <= n; ++v) {
        values[v] = evaluate(vertices[v]);
    }
    std::vector<std::size_t> order(n + 1);
    std::vector<double> centroid(n), trial(n), second(n);
    const auto point = [&](double t, std::vector<double>& out) {
        // centroid + t (centroid - worst)
        const std::vector<double>& worst = vertices[order[n]];
        for (std::size_t k = 0; k < n; ++k) {
            out[k] = centroid[k] + t * (centroid[k] - worst[k]);
        }
    };
    while (evaluations < maxEvaluations) {
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return values[a] < values[b]; });
        const std::size_t best = order[0], worst = order[n];
        double spread = 0;
        for (std::size_t v = 0; v <= n; ++v) {
            for (std::size_t k = 0; k < n; ++k) {
                spread = std::max(spread, std::abs(vertices[v][k] - vertices[best][k]) /
                                              std::abs(steps[k]));
            }
        }
        // Both tests are needed: equal values alone can come from vertices on either side of a
        // minimum, and a small simplex alone can still lie on a steep slope.
        if (values[worst] - values[best] <= valueTolerance && spread <= stepTolerance) {
            break;
        }
        std::fill(centroid.begin(), centroid.end(), 0.0);
        // The worst vertex, order[n], is left out, so the trial points lie on the line from it
        // through the centre of the others.
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t k = 0; k < n; ++k) {
                centroid[k] += vertices[order[i]][k] / static_cast<double>(n);
            }
        }
        // In one dimension, with the best vertex at 0 and the worst at 1, the centroid is 0:
        // reflection tries -1, expansion -2, outside contraction -0.5 and inside contraction 0.5.
        point(Reflect, trial);
        const double reflected = evaluate(trial);
        if (reflected < values[best]) {
            point(Expand, second);
            const double expanded = evaluate(second);
            if (expanded < reflected) {
                vertices[worst] = second;
                values[worst] = expanded;
            } else {
                vertices[worst] = trial;
                values[worst] = reflected;
            }
            continue;
        }
        if (reflected < values[order[n - 1]]) {
            vertices[worst] = trial;
            values[worst] = reflected;
            continue;
        }
        // Contract: outside when the reflection beat the worst, inside otherwise.
        const bool outside = reflected < values[worst];
        point(outside ? Contract : -Contract, second);
        const double contracted = evaluate(second);
        if (contracted < (outside ? reflected : values[worst])) {
            vertices[worst] = second;
            values[worst] = contracted;
            continue;
        }
        // The best vertex, order[0], is skipped, so it stays fixed while the others move halfway
        // towards it and are evaluated again.
        for (std::size_t i = 1; i <= n; ++i) {
            std::vector<double>& v = vertices[order[i]];
            for (std::size_t k = 0; k < n; ++k) {
                v[k] = vertices[best][k] + Shrink * (v[k] - vertices[best][k]);
            }
            values[order[i]] = evaluate(v);
        }
    }
    // order can be stale after the last replacement or shrink, so the minimum is searched afresh.
    const auto best =
        static_cast<std::size_t>(std::min_element(values.begin(), values.end()) - values.begin());
    return {vertices[best], values[best], evaluations};
}

LocalMinimum RestartedNelderMead(const Objective& f, std::span<const double> start,
                                 std::span<const double> steps, double valueTolerance,
                                 std::size_t maxEvaluations) {
    constexpr double StepTolerance = 1e-3;
    std::vector<double> scaled(steps.begin(), steps.end());
    LocalMinimum best{std::vector<double>(start.begin(), start.end()), INFINITY, 0};
    std::size_t used = 0;
    for (int restart = 0; restart < 12 && used < maxEvaluations; ++restart) {
        LocalMinimum next =
            NelderMead(f, best.x, scaled, valueTolerance, StepTolerance, maxEvaluations - used);
        used += next.evaluations;
        // Judged against the old best, so it has to come before the update below.
        const bool gained = next.value < best.value - valueTolerance;
        if (next.value < best.value) {
            best.x = std::move(next.x);
            best.value = next.value;
        }
        // The first run never ends the loop, so a fresh simplex tests its result if budget
        // remains.
        if (!gained && restart > 0) {
            break;
        }
        // The step tolerance is relative to these steps, so each restart also has to settle the
        // position twice as finely.
        for (double& s : scaled) {
            s /= 2;
        }
    }
    best.evaluations = used;
    return best;
}

} // namespace crossover::optimise
