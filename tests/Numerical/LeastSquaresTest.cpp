#include "Numerical/ExceptionNumerical.h"
#include "Numerical/OrmelNumerical.h"
#include "SparseSystems.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <limits>

using namespace Ormel::Numerical;
using namespace NumericalTest;

namespace {

Eigen::VectorXd solve(const Eigen::SparseMatrix<double>& a, const Eigen::VectorXd& b) {
    return OrmelNumerical::solveLeastSquares(a, b);
}

void expectFailure(const Eigen::SparseMatrix<double>& a, const Eigen::VectorXd& b, const char* className) {
    try {
        solve(a, b);
        ADD_FAILURE() << "no exception";
    } catch (const ExceptionNumerical& e) {
        EXPECT_EQ(e.getClassName(), className);
        EXPECT_EQ(e.getMessage(), "SparseQR Solve failed");
    }
}

} // namespace

TEST(LeastSquaresTest, OverdeterminedSystemsGiveTheResidualMinimiser) {
    struct Shape {
        int rows, cols, perRow;
    };
    const Shape shapes[] = {{12, 5, 2}, {60, 20, 3}, {300, 40, 4}};
    unsigned seed = 1;
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.rows);
        const auto a = sparseFrom<Eigen::ColMajor>(s.rows, s.cols, randomEntries(s.rows, s.cols, s.perRow, seed++));
        const Eigen::VectorXd b = randomVector(s.rows, seed++);
        const Eigen::VectorXd x = solve(a, b);
        ASSERT_EQ(x.size(), s.cols);
        // The minimiser is the one whose residual is orthogonal to A's columns,
        // and it matches a dense rank-revealing solve.
        const Eigen::MatrixXd dense(a);
        const Eigen::VectorXd reference = dense.colPivHouseholderQr().solve(b);
        EXPECT_LT((x - reference).norm(), 1e-9 * (1 + reference.norm()));
        EXPECT_LT((dense.transpose() * (dense * x - b)).norm(), 1e-9 * b.norm());
    }
}

TEST(LeastSquaresTest, SquareRegularSystemIsSolvedExactly) {
    const auto a = sparseFrom<Eigen::ColMajor>(30, 30, randomEntries(30, 30, 4, 7));
    const Eigen::VectorXd expected = randomVector(30, 8);
    const Eigen::VectorXd x = solve(a, a * expected);
    EXPECT_LT((x - expected).norm(), 1e-10 * expected.norm());
}

TEST(LeastSquaresTest, UncompressedInputGivesTheSameSolution) {
    auto a = sparseFrom<Eigen::ColMajor>(40, 15, randomEntries(40, 15, 3, 21));
    const Eigen::VectorXd b = randomVector(40, 22);
    const Eigen::VectorXd compressed = solve(a, b);
    a.coeffRef(39, 14) += 0.5; // leaves the matrix uncompressed
    a.coeffRef(39, 14) -= 0.5;
    ASSERT_FALSE(a.isCompressed());
    EXPECT_LT((solve(a, b) - compressed).norm(), 1e-12 * (1 + compressed.norm()));
}

TEST(LeastSquaresTest, ColumnsWithoutEntriesGetZero) {
    // Column 1 has no entry, column 3 only a stored zero.
    Triplets entries = {{0, 0, 2.0}, {1, 0, 1.0}, {1, 2, 3.0}, {2, 2, 1.0}, {2, 3, 0.0}, {3, 4, 4.0}, {4, 4, 1.0}};
    const auto a = sparseFrom<Eigen::ColMajor>(5, 5, entries);
    const Eigen::VectorXd b = randomVector(5, 3);
    const Eigen::VectorXd x = solve(a, b);
    EXPECT_EQ(x[1], 0.0);
    EXPECT_EQ(x[3], 0.0);
    // The other entries solve the problem restricted to the live columns.
    Eigen::MatrixXd live(5, 3);
    const Eigen::MatrixXd dense(a);
    live << dense.col(0), dense.col(2), dense.col(4);
    const Eigen::VectorXd reference = live.colPivHouseholderQr().solve(b);
    EXPECT_NEAR(x[0], reference[0], 1e-12);
    EXPECT_NEAR(x[2], reference[1], 1e-12);
    EXPECT_NEAR(x[4], reference[2], 1e-12);
}

TEST(LeastSquaresTest, WideSystemSetsAtMostOneEntryPerRow) {
    const auto a = sparseFrom<Eigen::ColMajor>(4, 9, randomEntries(4, 9, 4, 11));
    const Eigen::VectorXd b = randomVector(4, 12);
    const Eigen::VectorXd x = solve(a, b);
    ASSERT_EQ(x.size(), 9);
    EXPECT_LE((x.array() != 0.0).count(), 4);
    EXPECT_LT((a * x - b).norm(), 1e-10 * b.norm());
}

TEST(LeastSquaresTest, EmptyDimensionsGiveZeros) {
    EXPECT_EQ(solve(Eigen::SparseMatrix<double>(0, 3), Eigen::VectorXd()), Eigen::VectorXd::Zero(3));
    EXPECT_EQ(solve(Eigen::SparseMatrix<double>(4, 0), randomVector(4, 1)).size(), 0);
}

TEST(LeastSquaresTest, UnusableInputThrowsByStatus) {
    // A row without entries at a diagonal position (the first, or the last
    // of a wide matrix); empty rows below the diagonal are harmless.
    const auto emptyFirstRow = sparseFrom<Eigen::ColMajor>(3, 2, {{1, 0, 1.0}, {2, 1, 1.0}, {1, 1, 2.0}});
    expectFailure(emptyFirstRow, randomVector(3, 1), "ExceptionInvalidInput");
    const auto wideEmptyLastRow = sparseFrom<Eigen::ColMajor>(2, 3, {{0, 0, 1.0}, {0, 2, 1.0}});
    expectFailure(wideEmptyLastRow, randomVector(2, 1), "ExceptionInvalidInput");
    const auto emptyLowRow = sparseFrom<Eigen::ColMajor>(3, 2, {{0, 0, 1.0}, {1, 1, 2.0}});
    EXPECT_TRUE(solve(emptyLowRow, Eigen::Vector3d(3, 4, 5)).isApprox(Eigen::Vector2d(3, 2)));

    const auto regular = sparseFrom<Eigen::ColMajor>(6, 3, randomEntries(6, 3, 2, 5));
    expectFailure(regular, randomVector(5, 1), "ExceptionInvalidInput");
    expectFailure(regular, randomVector(7, 1), "ExceptionInvalidInput");

    // A NaN would otherwise make its column look dependent and vanish.
    auto poisoned = regular;
    poisoned.coeffRef(2, 1) = std::numeric_limits<double>::quiet_NaN();
    expectFailure(poisoned, randomVector(6, 1), "ExceptionInvalidInput");
    Eigen::VectorXd infiniteB = randomVector(6, 1);
    infiniteB[3] = std::numeric_limits<double>::infinity();
    expectFailure(regular, infiniteB, "ExceptionInvalidInput");
    // Finite data whose solution overflows.
    const auto tiny = sparseFrom<Eigen::ColMajor>(2, 2, {{0, 0, 1e-10}, {1, 1, 1.0}});
    expectFailure(tiny, Eigen::Vector2d(1e300, 1.0), "ExceptionNumericalIssue");
}
