#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <complex>
#include <cstddef>
#include <span>

namespace crossover::circuit {

// A real polynomial in s of low degree, held by value: what a block's nodal elimination yields
// when the admittances are 1/R and sC, so that a transfer function's coefficients are computed
// once and then evaluated at many frequencies. Capacity coefficients, of s^0 .. s^(Capacity-1).
template <int Capacity> class PolynomialOf {
public:
    constexpr PolynomialOf() = default;
    // Implicit, so that a formula can mix constants and polynomials as it mixes numbers.
    constexpr PolynomialOf(double constant)
        : coefficients_{constant} {}
    // The same polynomial with room for a higher degree.
    template <int Narrower>
    requires(Narrower <
             Capacity) explicit constexpr PolynomialOf(const PolynomialOf<Narrower>& narrower)
        : degree_(narrower.degree()) {
        for (int k = 0; k <= degree_; ++k) {
            coefficients_[k] = narrower[k];
        }
    }

    static constexpr PolynomialOf S() {
        PolynomialOf s;
        s.coefficients_[1] = 1.0;
        s.degree_ = 1;
        return s;
    }

    constexpr int degree() const { return degree_; }
    constexpr double operator[](int power) const { return coefficients_[power]; }
    // The coefficients from s^0 up, for a kernel that takes them as an array.
    constexpr const double* Coefficients() const { return coefficients_.data(); }

    friend constexpr PolynomialOf operator+(const PolynomialOf& a, const PolynomialOf& b) {
        PolynomialOf sum;
        sum.degree_ = std::max(a.degree_, b.degree_);
        for (int k = 0; k <= sum.degree_; ++k) {
            sum.coefficients_[k] = a.coefficients_[k] + b.coefficients_[k];
        }
        return sum;
    }
    friend constexpr PolynomialOf operator-(const PolynomialOf& a) { return a * -1.0; }
    friend constexpr PolynomialOf operator-(const PolynomialOf& a, const PolynomialOf& b) {
        return a + (-b);
    }
    friend constexpr PolynomialOf operator*(const PolynomialOf& a, const PolynomialOf& b) {
        assert(a.degree_ + b.degree_ < Capacity);
        PolynomialOf product;
        product.degree_ = a.degree_ + b.degree_;
        for (int i = 0; i <= a.degree_; ++i) {
            for (int j = 0; j <= b.degree_; ++j) {
                product.coefficients_[i + j] += a.coefficients_[i] * b.coefficients_[j];
            }
        }
        return product;
    }
    friend constexpr PolynomialOf operator*(const PolynomialOf& a, double factor) {
        PolynomialOf scaled = a;
        for (int k = 0; k <= a.degree_; ++k) {
            scaled.coefficients_[k] *= factor;
        }
        return scaled;
    }

    // The value at s = j omega. The even powers give the real part and the odd ones the
    // imaginary part, each a real polynomial in -omega^2: half the work of a complex Horner.
    std::complex<double> AtImaginary(double omega) const {
        const double x = -omega * omega;
        const int topEven = degree_ - degree_ % 2;
        const int topOdd = degree_ % 2 == 1 ? degree_ : degree_ - 1;
        double even = 0.0;
        for (int k = topEven; k >= 0; k -= 2) {
            even = even * x + coefficients_[k];
        }
        double odd = 0.0;
        for (int k = topOdd; k >= 1; k -= 2) {
            odd = odd * x + coefficients_[k];
        }
        return {even, odd * omega};
    }

    // AtImaginary at omega[i] for every i, into values[i]: the same Horner steps, taken for
    // eight frequencies side by side. The steps of one frequency wait for each other; those of
    // different frequencies do not, so that the processor overlaps them (and the compiler may
    // take several frequencies in one vector instruction).
    void AtImaginaryEach(std::span<const double> omega,
                         std::span<std::complex<double>> values) const {
        assert(values.size() >= omega.size());
        constexpr std::size_t Lanes = 8;
        const int topEven = degree_ - degree_ % 2;
        const int topOdd = degree_ % 2 == 1 ? degree_ : degree_ - 1;
        for (std::size_t first = 0; first < omega.size(); first += Lanes) {
            const std::size_t n = std::min(Lanes, omega.size() - first);
            std::array<double, Lanes> x{}, even{}, odd{};
            for (std::size_t i = 0; i < n; ++i) {
                x[i] = -omega[first + i] * omega[first + i];
            }
            for (int k = topEven; k >= 0; k -= 2) {
                for (std::size_t i = 0; i < Lanes; ++i) {
                    even[i] = even[i] * x[i] + coefficients_[k];
                }
            }
            for (int k = topOdd; k >= 1; k -= 2) {
                for (std::size_t i = 0; i < Lanes; ++i) {
                    odd[i] = odd[i] * x[i] + coefficients_[k];
                }
            }
            for (std::size_t i = 0; i < n; ++i) {
                values[first + i] = {even[i], odd[i] * omega[first + i]};
            }
        }
    }

private:
    std::array<double, Capacity> coefficients_{};
    int degree_ = 0;
};

// Wide enough for one block's transfer.
using Polynomial = PolynomialOf<8>;

} // namespace crossover::circuit
