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
    struct Patterns {
        Pattern lowerByRow, lowerByColumn, upperByRow, upperByColumn;
    };
    // A list of indices.
    struct List {
        std::array<int, N> at;
        int count = 0;

        void Add(int index) { at[count++] = index; }
        std::span<const int> Of() const { return {at.data(), static_cast<std::size_t>(count)}; }
    };

    static void AddTo(Patterns& patterns, int r, int c) {
        if (c < r) {
            patterns.lowerByRow.Add(r, c);
            patterns.lowerByColumn.Add(c, r);
        } else {
            patterns.upperByRow.Add(r, c);
            patterns.upperByColumn.Add(c, r);
        }
    }

public:
    // Where the entries of a factorisation can be nonzero, for every matrix of one structure
    // factorised with the same pivots: found once by eliminating the structure (not the values,
    // which may cancel at one frequency and not at another) in the pivots' order. A
    // factorisation that follows it does the same arithmetic on the same entries, less the
    // searches for them.
    class Plan {
    public:
        // The pivots of the matrix's own factorisation, with the structure of its nonzeros.
        explicit Plan(const Matrix& matrix) {
            const SparseLu found(matrix);
            std::array<std::array<bool, N>, N> nonzero{};
            for (int r = 0; r < N; ++r) {
                for (int c = 0; c < N; ++c) {
                    nonzero[r][c] = matrix(r, c) != Complex(0);
                }
            }
            for (int k = 0; k < N; ++k) {
                candidates_[k].count = 0;
                for (int r = k; r < N; ++r) {
                    if (nonzero[r][k]) {
                        candidates_[k].Add(r);
                    }
                }
                pivots_[k] = found.pivots_[k];
                std::swap(nonzero[k], nonzero[pivots_[k]]);
                for (int c = k + 1; c < N; ++c) {
                    if (nonzero[k][c]) {
                        columns_[k].Add(c);
                    }
                }
                for (int r = k + 1; r < N; ++r) {
                    if (!nonzero[r][k]) {
                        continue;
                    }
                    rows_[k].Add(r);
                    for (const int c : columns_[k].Of()) {
                        nonzero[r][c] = true;
                    }
                }
            }
            for (int r = 0; r < N; ++r) {
                for (int c = 0; c < N; ++c) {
                    if (c != r && nonzero[r][c]) {
                        AddTo(patterns_, r, c);
                    }
                }
            }
        }

        const std::array<int, N>& Pivots() const { return pivots_; }

    private:
        friend class SparseLu;
        std::array<int, N> pivots_{};
        // Each step's rows at and below it with a nonzero in its column, before its swap; the
        // rows below it to update, after; and the pivot row's columns to the right.
        std::array<List, N> candidates_{}, rows_{}, columns_{};
        Patterns patterns_;
    };

    explicit SparseLu(const Matrix& matrix) {
        Load(matrix);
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
            Swap(k, pivot);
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
            const Complex inverse = Invert(k);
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
                if (c != r && a_[r][c] != Complex(0)) {
                    AddTo(own_, r, c);
                }
            }
        }
        patterns_ = &own_;
    }

    // The same factorisation, following the plan while each of its pivots is still the largest
    // of its column (the partial pivoting's own choice); by the search above where one is not.
    // The plan must outlive the factorisation.
    SparseLu(const Matrix& matrix, const Plan& plan) {
        Load(matrix);
        for (int k = 0; k < N; ++k) {
            int pivot = k;
            double largest = -1;
            for (const int r : plan.candidates_[k].Of()) {
                if (const double size = std::norm(a_[r][k]); size > largest) {
                    largest = size;
                    pivot = r;
                }
            }
            if (pivot != plan.pivots_[k] || largest <= 0) {
                *this = SparseLu(matrix);
                return;
            }
            Swap(k, pivot);
            const Complex inverse = Invert(k);
            for (const int r : plan.rows_[k].Of()) {
                const Complex factor = a_[r][k] * inverse;
                a_[r][k] = factor;
                for (const int c : plan.columns_[k].Of()) {
                    a_[r][c] -= factor * a_[k][c];
                }
            }
        }
        patterns_ = &plan.patterns_;
    }

    // The row swapped into each position at its step.
    const std::array<int, N>& Pivots() const { return pivots_; }

    SparseLu(const SparseLu& other) { *this = other; }
    SparseLu& operator=(const SparseLu& other) {
        a_ = other.a_;
        inverseDiagonal_ = other.inverseDiagonal_;
        row_ = other.row_;
        pivots_ = other.pivots_;
        own_ = other.own_;
        patterns_ = other.patterns_ == &other.own_ ? &own_ : other.patterns_;
        return *this;
    }

    // x with A x = b: L U x = P b.
    Vector Solve(const Vector& b) const {
        std::array<Complex, N> x{};
        for (int r = 0; r < N; ++r) {
            Complex v = b(row_[r]);
            for (const int c : patterns_->lowerByRow.Of(r)) {
                v -= a_[r][c] * x[c];
            }
            x[r] = v;
        }
        for (int r = N - 1; r >= 0; --r) {
            Complex v = x[r];
            for (const int c : patterns_->upperByRow.Of(r)) {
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
            for (const int c : patterns_->upperByColumn.Of(r)) {
                v -= a_[c][r] * z[c];
            }
            z[r] = v * inverseDiagonal_[r];
        }
        for (int r = N - 1; r >= 0; --r) { // L^T w = z, unit diagonal
            Complex v = z[r];
            for (const int c : patterns_->lowerByColumn.Of(r)) {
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
    void Load(const Matrix& matrix) {
        for (int r = 0; r < N; ++r) {
            for (int c = 0; c < N; ++c) {
                a_[r][c] = matrix(r, c);
            }
            row_[r] = r;
        }
    }

    void Swap(int k, int pivot) {
        std::swap(a_[k], a_[pivot]);
        std::swap(row_[k], row_[pivot]);
        pivots_[k] = pivot;
    }

    // 1 / pivot without the library division's checks for infinities, which cost several
    // multiplications: the pivot is the column's largest, never zero in a circuit that has a
    // solution.
    Complex Invert(int k) {
        const Complex d = a_[k][k];
        const Complex inverse = std::conj(d) / std::norm(d);
        inverseDiagonal_[k] = inverse;
        return inverse;
    }

    std::array<std::array<Complex, N>, N> a_; // every entry set from the matrix
    std::array<Complex, N> inverseDiagonal_{};
    std::array<int, N> row_{};    // the matrix's row at each position after pivoting
    std::array<int, N> pivots_{}; // the row swapped into each position at its step
    Patterns own_;                // of a factorisation without a plan
    const Patterns* patterns_ = &own_;
};

} // namespace crossover::noise
