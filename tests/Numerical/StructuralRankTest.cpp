#include "Numerical/StructuralRank.h"
#include "SparseSystems.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Ormel::Numerical;
using namespace NumericalTest;

namespace {

// Plain augmenting-path matching, small sizes only.
long referenceRank(const Eigen::MatrixXd& dense) {
    std::vector<int> colMate(static_cast<std::size_t>(dense.cols()), -1);
    long rank = 0;
    for (int r = 0; r < dense.rows(); ++r) {
        std::vector<bool> seen(static_cast<std::size_t>(dense.cols()), false);
        std::function<bool(int)> augment = [&](int row) {
            for (int c = 0; c < dense.cols(); ++c) {
                if (dense(row, c) == 0 || seen[static_cast<std::size_t>(c)])
                    continue;
                seen[static_cast<std::size_t>(c)] = true;
                if (colMate[static_cast<std::size_t>(c)] < 0 || augment(colMate[static_cast<std::size_t>(c)])) {
                    colMate[static_cast<std::size_t>(c)] = row;
                    return true;
                }
            }
            return false;
        };
        rank += augment(r) ? 1 : 0;
    }
    return rank;
}

} // namespace

TEST(StructuralRankTest, MatchesAPlainMatchingOnRandomPatterns) {
    std::mt19937 random(3);
    for (int trial = 0; trial < 400; ++trial) {
        const int rows = 1 + trial % 7;
        const int cols = 1 + (trial / 7) % 7;
        Triplets entries;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                if (random() % 100 < 30)
                    entries.emplace_back(r, c, random() % 4 == 0 ? 0.0 : 1.0 + random() % 5);
        const auto a = sparseFrom<Eigen::RowMajor>(rows, cols, entries);
        SCOPED_TRACE(trial);
        EXPECT_EQ(structuralRank(a), referenceRank(Eigen::MatrixXd(a)));
    }
}

TEST(StructuralRankTest, LongAugmentingPathsNeedNoDeepRecursion) {
    // Row i holds columns i and i + 1, except the last row which holds only
    // column 0: every greedy choice but one must be undone along the chain.
    const int n = 200000;
    Triplets entries;
    for (int i = 0; i + 1 < n; ++i) {
        entries.emplace_back(i, i, 1.0);
        entries.emplace_back(i, i + 1, 1.0);
    }
    entries.emplace_back(n - 1, 0, 1.0);
    EXPECT_EQ(structuralRank(sparseFrom<Eigen::RowMajor>(n, n, entries)), n);
    entries.back() = Eigen::Triplet<double>(n - 1, 0, 0.0);
    EXPECT_EQ(structuralRank(sparseFrom<Eigen::RowMajor>(n, n, entries)), n - 1);
}
