#include "Numerical/ExceptionNumerical.h"
#include "Numerical/Jacobi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace Ormel::Numerical;

using Rows = std::vector<std::vector<double>>;

TEST(NumericalJacobiTest, TwoByTwoNeedsOneRotation) {
    std::vector<double> d;
    Rows v;
    int rotations = -1;
    jacobi({{2, 1}, {1, 2}}, 2, d, v, &rotations);
    const double r = 1 / std::sqrt(2.0);
    EXPECT_NEAR(d[0], 1, 1e-15);
    EXPECT_NEAR(d[1], 3, 1e-15);
    EXPECT_NEAR(v[0][0], r, 1e-15);
    EXPECT_NEAR(v[1][0], -r, 1e-15);
    EXPECT_NEAR(v[0][1], r, 1e-15);
    EXPECT_NEAR(v[1][1], r, 1e-15);
    EXPECT_EQ(rotations, 1);
}

TEST(NumericalJacobiTest, DiagonalAndSingleElementMatricesReturnAtOnce) {
    const struct {
        Rows a;
        int n;
    } cases[] = {{{{4}}, 1}, {{{3, 0, 0}, {0, -1, 0}, {0, 0, 7}}, 3}, {{{3, 1e-13, 0}, {1e-13, 5, 0}, {0, 0, 7}}, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        std::vector<double> d;
        Rows v;
        jacobi(c.a, c.n, d, v);
        for (int i = 0; i < c.n; ++i) {
            EXPECT_EQ(d[i], c.a[i][i]);
            for (int j = 0; j < c.n; ++j)
                EXPECT_EQ(v[i][j], i == j ? 1.0 : 0.0);
        }
    }
}

TEST(NumericalJacobiTest, DecompositionRebuildsTheMatrix) {
    std::mt19937 random(5);
    std::uniform_real_distribution<double> value(-100, 100);
    const int n = 6;
    Rows a(n, std::vector<double>(n));
    for (int i = 0; i < n; ++i)
        for (int j = i; j < n; ++j)
            a[i][j] = a[j][i] = value(random);
    std::vector<double> d;
    Rows v;
    jacobi(a, n, d, v);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            double rebuilt = 0;
            double dot = 0;
            for (int k = 0; k < n; ++k) {
                rebuilt += v[i][k] * d[k] * v[j][k];
                dot += v[k][i] * v[k][j];
            }
            EXPECT_NEAR(rebuilt, a[i][j], 1e-10);
            EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, 1e-12);
        }
}

TEST(NumericalJacobiTest, NonConvergenceThrowsTheRootClass) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> d;
    Rows v;
    try {
        jacobi({{1, nan}, {nan, 1}}, 2, d, v);
        ADD_FAILURE() << "no exception";
    } catch (const ExceptionNumerical& e) {
        EXPECT_EQ(e.getClassName(), "ExceptionNumerical");
        EXPECT_EQ(e.getMessage(), "Too many iterations in routine jacobi");
    }
}
