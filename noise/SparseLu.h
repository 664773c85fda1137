#pragma once

#include <Eigen/Dense>
#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <span>

namespace crossover::noise {

// The LU factorisation with partial pivoting of a nodal matrix, which is mostly zeros: the
// circuit is a chain of small blocks, each node tied to a few neighbours, and the unknowns are
// numbered along it, so that eliminating in their order fills in little. Each step updates only
// the rows below that hold a nonzero in the pivot's column, and in them only the columns where
// the pivot row has one: the dense factorisation's arithmetic less its multiplications by zero.
// Solves A x = b and the transposed A^T y = b that the adjoint method asks.
template <int N> class SparseLu {
public:
    using Complex = std::complex<double>;
    using Matrix = Eigen::Matrix<Complex, N, N>;
    using Vector = Eigen::Matrix<Complex, N, 1>;

    explicit SparseLu(const Matrix& matrix) {
        for (int r = 0; r < N; ++r) {
            for (int c = 0; c < N; ++c) {
                a_[r][c] = matrix(r, c);
            }
            row_[r] = r;
        }
        for (int k = 0; k < N; ++k) {
            // The rows at and below k with a nonzero in column k, and the largest of them.
            std::array<int, N> rows{};
            int rowCount = 0;
            int pivot = k;
            double largest = -1;
            for (int r = k; r < N; ++r) {
                if (a_[r][k] == Complex(0)) {
                    continue;
                }
                rows[rowCount++] = r;
                if (const double size = std::norm(a_[r][k]); size > largest) {
                    largest = size;
                    pivot = r;
                }
            }
            std::swap(a_[k], a_[pivot]);
            std::swap(row_[k], row_[pivot]);
            for (int i = 0; i < rowCount; ++i) { // the list follows the swap
                rows[i] = rows[i] == pivot ? k : (rows[i] == k ? pivot : rows[i]);
            }
            // The pivot row's nonzero columns to the right.
            std::array<int, N> columns{};
            int count = 0;
            for (int c = k + 1; c < N; ++c) {
                if (a_[k][c] != Complex(0)) {
                    columns[count++] = c;
                }
            }
            // 1 / pivot without the library division's checks for infinities, which cost
            // several multiplications: the pivot is the column's largest, never zero in a
            // circuit that has a solution.
            const Complex d = a_[k][k];
            const Complex inverse = std::conj(d) / std::norm(d);
            inverseDiagonal_[k] = inverse;
            for (int i = 0; i < rowCount; ++i) {
                const int r = rows[i];
                if (r == k) {
                    continue;
                }
                const Complex factor = a_[r][k] * inverse;
                a_[r][k] = factor; // L below the diagonal
                for (int j = 0; j < count; ++j) {
                    a_[r][columns[j]] -= factor * a_[k][columns[j]];
                }
            }
        }
        // Where the factors are nonzero, by row and by column, for the solves.
        for (int r = 0; r < N; ++r) {
            for (int c = 0; c < N; ++c) {
                if (c == r || a_[r][c] == Complex(0)) {
                    continue;
                }
                if (c < r) {
                    lowerByRow_.Add(r, c);
                    lowerByColumn_.Add(c, r);
                } else {
                    upperByRow_.Add(r, c);
                    upperByColumn_.Add(c, r);
                }
            }
        }
    }

    // x with A x = b: L U x = P b.
    Vector Solve(const Vector& b) const {
        std::array<Complex, N> x{};
        for (int r = 0; r < N; ++r) {
            Complex v = b(row_[r]);
            for (const int c : lowerByRow_.Of(r)) {
                v -= a_[r][c] * x[c];
            }
            x[r] = v;
        }
        for (int r = N - 1; r >= 0; --r) {
            Complex v = x[r];
            for (const int c : upperByRow_.Of(r)) {
                v -= a_[r][c] * x[c];
            }
            x[r] = v * inverseDiagonal_[r];
        }
        Vector result;
        for (int r = 0; r < N; ++r) {
            result(r) = x[r];
        }
        return result;
    }

    // y with A^T y = b: U^T L^T P y = b.
    Vector SolveTransposed(const Vector& b) const {
        std::array<Complex, N> z{};
        for (int r = 0; r < N; ++r) { // U^T z = b
            Complex v = b(r);
            for (const int c : upperByColumn_.Of(r)) {
                v -= a_[c][r] * z[c];
            }
            z[r] = v * inverseDiagonal_[r];
        }
        for (int r = N - 1; r >= 0; --r) { // L^T w = z, unit diagonal
            Complex v = z[r];
            for (const int c : lowerByColumn_.Of(r)) {
                v -= a_[c][r] * z[c];
            }
            z[r] = v;
        }
        Vector result;
        for (int r = 0; r < N; ++r) {
            result(row_[r]) = z[r];
        }
        return result;
    }

private:
    // For each row (or column), the indices of its nonzero entries of one triangle.
    struct Pattern {
        std::array<std::array<int, N>, N> at; // only the first count of each are set
        std::array<int, N> count{};

        void Add(int line, int index) { at[line][count[line]++] = index; }
        std::span<const int> Of(int line) const {
            return {at[line].data(), static_cast<std::size_t>(count[line])};
        }
    };

    std::array<std::array<Complex, N>, N> a_; // every entry set from the matrix
    std::array<Complex, N> inverseDiagonal_{};
    Pattern lowerByRow_, lowerByColumn_, upperByRow_, upperByColumn_;
    std::array<int, N> row_{}; // the matrix's row at each position after pivoting
};

} // namespace crossover::noise
