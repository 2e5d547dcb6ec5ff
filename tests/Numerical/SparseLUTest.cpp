#include "Numerical/ExceptionNumerical.h"
#include "Numerical/OrmelNumerical.h"
#include "SparseSystems.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Ormel::Numerical;
using namespace NumericalTest;

namespace {

using RowMatrix = Eigen::SparseMatrix<double, Eigen::RowMajor>;

void expectFailure(const RowMatrix& a, const Eigen::VectorXd& b, const char* className = "ExceptionNumericalIssue") {
    try {
        OrmelNumerical::solveLU(a, b);
        ADD_FAILURE() << "no exception";
    } catch (const ExceptionNumerical& e) {
        EXPECT_EQ(e.getClassName(), className);
        EXPECT_EQ(e.getMessage(), "SuperLU Solve failed");
    }
}

double relativeResidual(const RowMatrix& a, const Eigen::VectorXd& x, const Eigen::VectorXd& b) {
    return (a * x - b).norm() / b.norm();
}

} // namespace

TEST(SparseLUTest, RegularSystemsAreSolvedToWorkingPrecision) {
    // Random, badly scaled (equilibration) and zero-diagonal (pivoting) cases.
    Triplets scaled = randomEntries(50, 50, 4, 31);
    for (auto& t : scaled)
        t = Eigen::Triplet<double>(t.row(), t.col(), t.value() * (t.row() % 2 ? 1e6 : 1e-6));
    Triplets antiDiagonal;
    for (int i = 0; i < 40; ++i) {
        antiDiagonal.emplace_back(i, 39 - i, 1.0 + i);
        if (i + 1 < 40)
            antiDiagonal.emplace_back(i, i + 1 < 40 - i ? i + 1 : 0, 0.25);
    }
    const struct {
        const char* name;
        RowMatrix a;
    } cases[] = {
        {"random", sparseFrom<Eigen::RowMajor>(200, 200, randomEntries(200, 200, 5, 30))},
        {"scaled", sparseFrom<Eigen::RowMajor>(50, 50, scaled)},
        {"anti-diagonal", sparseFrom<Eigen::RowMajor>(40, 40, antiDiagonal)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Eigen::VectorXd expected = randomVector(static_cast<int>(c.a.rows()), 9);
        const Eigen::VectorXd b = c.a * expected;
        const Eigen::VectorXd x = OrmelNumerical::solveLU(c.a, b);
        ASSERT_EQ(x.size(), c.a.cols());
        EXPECT_LT(relativeResidual(c.a, x, b), 1e-12);
    }
}

TEST(SparseLUTest, EntriesOfBBeyondTheSizeAreIgnored) {
    const auto a = sparseFrom<Eigen::RowMajor>(20, 20, randomEntries(20, 20, 3, 40));
    const Eigen::VectorXd b = randomVector(20, 41);
    Eigen::VectorXd longer(25);
    longer << b, Eigen::VectorXd::Constant(5, 1e30);
    const Eigen::VectorXd x = OrmelNumerical::solveLU(a, longer);
    ASSERT_EQ(x.size(), 20);
    EXPECT_LT(relativeResidual(a, x, b), 1e-12);
    EXPECT_EQ(OrmelNumerical::solveLU(RowMatrix(0, 0), Eigen::VectorXd()).size(), 0);
}

TEST(SparseLUTest, SingularSystemsThrowInsteadOfReturningNonFiniteValues) {
    const struct {
        const char* name;
        int n;
        Triplets entries;
    } cases[] = {
        {"empty row and column", 3, {{0, 0, 1.0}, {2, 2, 1.0}}},
        {"empty column", 3, {{0, 0, 1.0}, {1, 0, 2.0}, {1, 2, 1.0}, {2, 2, 1.0}}},
        {"row of stored zeros", 3, {{0, 0, 1.0}, {1, 1, 0.0}, {1, 2, 0.0}, {2, 1, 1.0}, {2, 2, 1.0}}},
        // Every line holds an entry, yet rows 0, 1 and 3 reach only columns
        // 2 and 3: no pivot sequence exists (this pattern crashed the driver).
        {"structurally singular",
         5,
         {{0, 3, 3.0}, {1, 2, 1.0}, {2, 0, 1.0}, {2, 2, 4.0}, {2, 4, 2.0}, {3, 3, 3.0}, {4, 1, 5.0}}},
        // Structurally regular, but two equal rows give an exactly zero pivot.
        {"equal rows", 3, {{0, 0, 1.0}, {0, 1, 2.0}, {1, 0, 1.0}, {1, 1, 2.0}, {2, 2, 5.0}}},
        {"dependent rows", 4, {{0, 0, 1.0}, {0, 1, 3.0}, {1, 1, 1.0}, {1, 2, 2.0}, {2, 0, 1.0}, {2, 1, 4.0},
                              {2, 2, 2.0}, {3, 3, 1.0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectFailure(sparseFrom<Eigen::RowMajor>(c.n, c.n, c.entries), Eigen::VectorXd::Ones(c.n));
    }
}

TEST(SparseLUTest, MisshapenOrNonFiniteInputThrows) {
    const auto identity = sparseFrom<Eigen::RowMajor>(3, 3, {{0, 0, 1.0}, {1, 1, 1.0}, {2, 2, 1.0}});
    expectFailure(sparseFrom<Eigen::RowMajor>(3, 2, {{0, 0, 1.0}, {1, 1, 1.0}}), Eigen::VectorXd::Ones(3));
    expectFailure(identity, Eigen::VectorXd::Ones(2));
    Eigen::VectorXd b = Eigen::VectorXd::Ones(3);
    b[1] = std::numeric_limits<double>::quiet_NaN();
    expectFailure(identity, b, "ExceptionInvalidInput");
    RowMatrix poisoned = identity;
    poisoned.coeffRef(2, 2) = std::numeric_limits<double>::infinity();
    expectFailure(poisoned, Eigen::VectorXd::Ones(3), "ExceptionInvalidInput");
    // Finite data whose solution overflows.
    const auto tiny = sparseFrom<Eigen::RowMajor>(2, 2, {{0, 0, 1e-300}, {1, 1, 1.0}});
    expectFailure(tiny, Eigen::Vector2d(1e300, 1.0));
}

TEST(SparseLUTest, ConcurrentCallsDoNotInterfere) {
    constexpr int threadCount = 8;
    std::vector<RowMatrix> matrices;
    std::vector<Eigen::VectorXd> expected;
    for (int i = 0; i < threadCount; ++i) {
        matrices.push_back(sparseFrom<Eigen::RowMajor>(150, 150, randomEntries(150, 150, 5, 100 + i)));
        expected.push_back(randomVector(150, 200 + i));
    }
    std::vector<double> errors(threadCount, -1);
    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount; ++i)
        threads.emplace_back([&, i] {
            double worst = 0;
            for (int round = 0; round < 5; ++round) {
                const Eigen::VectorXd x = OrmelNumerical::solveLU(matrices[i], matrices[i] * expected[i]);
                Eigen::SparseMatrix<double> columns = matrices[i];
                const Eigen::VectorXd y = OrmelNumerical::solveLeastSquares(columns, matrices[i] * expected[i]);
                worst = std::max({worst, (x - expected[i]).norm(), (y - expected[i]).norm()});
            }
            errors[i] = worst;
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int i = 0; i < threadCount; ++i)
        EXPECT_LT(errors[i], 1e-8 * expected[i].norm()) << "thread " << i;
}
