#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace crossover::parts {

// Where the p-quantile of n values lies: linear between the order statistics below and above
// position p (n - 1), counted from 0 (the rule of Hyndman and Fan's type 7, the default of R and
// NumPy). n must be at least 1.
struct QuantilePosition {
    std::size_t below, above;
    double fraction; // of the way from below to above

    QuantilePosition(std::size_t n, double p) {
        const double position = p * static_cast<double>(n - 1);
        below = static_cast<std::size_t>(position);
        above = std::min(below + 1, n - 1);
        fraction = position - static_cast<double>(below);
    }

    double Between(double low, double high) const { return low + (high - low) * fraction; }
};

// The p-quantile of sorted values.
inline double Quantile(const std::vector<double>& sorted, double p) {
    const QuantilePosition at(sorted.size(), p);
    return at.Between(sorted[at.below], sorted[at.above]);
}

} // namespace crossover::parts
