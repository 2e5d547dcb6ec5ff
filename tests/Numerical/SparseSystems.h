#pragma once
// Small sparse systems shared by the solver tests.

#include <Eigen/SparseCore>

#include <random>
#include <vector>

namespace NumericalTest {

using Triplets = std::vector<Eigen::Triplet<double>>;

template <int Options> Eigen::SparseMatrix<double, Options> sparseFrom(int rows, int cols, const Triplets& entries) {
    Eigen::SparseMatrix<double, Options> m(rows, cols);
    m.setFromTriplets(entries.begin(), entries.end());
    return m;
}

// A random m x n matrix with about `perRow` entries a row and every row and
// column holding at least one entry, so that it has full rank with
// probability one.
inline Triplets randomEntries(int rows, int cols, int perRow, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::uniform_int_distribution<int> column(0, cols - 1);
    Triplets entries;
    for (int r = 0; r < rows; ++r) {
        entries.emplace_back(r, r % cols, 2.0 + value(random));
        for (int k = 1; k < perRow; ++k)
            entries.emplace_back(r, column(random), value(random));
    }
    return entries;
}

inline Eigen::VectorXd randomVector(int size, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> value(-10.0, 10.0);
    Eigen::VectorXd v(size);
    for (int i = 0; i < size; ++i)
        v[i] = value(random);
    return v;
}

} // namespace NumericalTest
