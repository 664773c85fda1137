#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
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

// The p-quantile of scale(v) over unsorted values v, which it reorders; scale must rise with v,
// so that the order statistics are found among the values and only the two around the position
// are scaled (a level in dB from a power, without a logarithm per value).
template <class Scale> double QuantileOfUnsorted(std::span<double> values, double p, Scale scale) {
    const QuantilePosition at(values.size(), p);
    const auto below = values.begin() + static_cast<std::ptrdiff_t>(at.below);
    std::nth_element(values.begin(), below, values.end());
    // Everything after the one below is at least as large; the smallest of it is the next order
    // statistic.
    const double above = at.above == at.below ? *below : *std::min_element(below + 1, values.end());
    return at.Between(scale(*below), scale(above));
}

} // namespace crossover::parts
