// Sparse solves of Laplacian-like systems: the direct LU on a 2D grid and the
// least-squares QR on over-determined chain and grid systems, up to 10^5
// unknowns. Peak resident memory is reported as a counter.

#include "Numerical/OrmelNumerical.h"

#include <Eigen/SparseCore>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>
#include <vector>

namespace {

using Ormel::Numerical::OrmelNumerical;
using Triplets = std::vector<Eigen::Triplet<double>>;

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The 5-point Laplacian of a side x side grid with fixed borders, starting
// at row `firstRow`.
void addGridLaplacian(int side, int firstRow, Triplets& entries) {
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int i = y * side + x;
            entries.emplace_back(firstRow + i, i, 4.0);
            if (x > 0)
                entries.emplace_back(firstRow + i, i - 1, -1.0);
            if (x + 1 < side)
                entries.emplace_back(firstRow + i, i + 1, -1.0);
            if (y > 0)
                entries.emplace_back(firstRow + i, i - side, -1.0);
            if (y + 1 < side)
                entries.emplace_back(firstRow + i, i + side, -1.0);
        }
}

// Second differences along a chain of n unknowns, first row included.
void addChainLaplacian(int n, Triplets& entries) {
    for (int i = 0; i < n; ++i) {
        entries.emplace_back(i, i, 2.0);
        if (i > 0)
            entries.emplace_back(i, i - 1, -1.0);
        if (i + 1 < n)
            entries.emplace_back(i, i + 1, -1.0);
    }
}

// A smoothness system of n unknowns, optionally followed by one soft anchor
// row per unknown (the usual shape of a fitting problem). The least-squares QR
// keeps the caller's order and uses row k as the diagonal position of column
// k, so the row layout decides the fill: with the anchors stacked below, Q
// fills quadratically with n.
Eigen::SparseMatrix<double> smoothnessSystem(const Triplets& smoothness, int n, bool anchored) {
    Triplets entries = smoothness;
    if (anchored)
        for (int i = 0; i < n; ++i)
            entries.emplace_back(n + i, i, 0.1);
    Eigen::SparseMatrix<double> a(anchored ? 2 * n : n, n);
    a.setFromTriplets(entries.begin(), entries.end());
    return a;
}

Eigen::VectorXd smoothRightHandSide(Eigen::Index size) {
    Eigen::VectorXd b(size);
    for (Eigen::Index i = 0; i < size; ++i)
        b[i] = std::sin(0.001 * static_cast<double>(i));
    return b;
}

void BM_SolveLUGrid(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const int n = side * side;
    Triplets entries;
    addGridLaplacian(side, 0, entries);
    Eigen::SparseMatrix<double, Eigen::RowMajor> a(n, n);
    a.setFromTriplets(entries.begin(), entries.end());
    const Eigen::VectorXd b = smoothRightHandSide(n);
    double residual = 0;
    for (auto _ : state) {
        const Eigen::VectorXd x = OrmelNumerical::solveLU(a, b);
        residual = (a * x - b).norm() / b.norm();
    }
    state.counters["unknowns"] = n;
    state.counters["residual"] = residual;
    state.counters["peakMB"] = peakMegabytes();
}
BENCHMARK(BM_SolveLUGrid)->Arg(100)->Arg(317)->Unit(benchmark::kMillisecond);

void runLeastSquares(benchmark::State& state, const Eigen::SparseMatrix<double>& a) {
    const Eigen::VectorXd b = smoothRightHandSide(a.rows());
    double normal = 0;
    for (auto _ : state) {
        const Eigen::VectorXd x = OrmelNumerical::solveLeastSquares(a, b);
        normal = (a.transpose() * (a * x - b)).norm() / b.norm();
    }
    state.counters["unknowns"] = static_cast<double>(a.cols());
    state.counters["normalResidual"] = normal;
    state.counters["peakMB"] = peakMegabytes();
}

// Range 0: unknowns; range 1: 1 with stacked anchor rows (2n x n), 0 square.
void BM_LeastSquaresChain(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Triplets smoothness;
    addChainLaplacian(n, smoothness);
    runLeastSquares(state, smoothnessSystem(smoothness, n, state.range(1) != 0));
}
BENCHMARK(BM_LeastSquaresChain)
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({2000, 1})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Range 0: grid side (unknowns = side^2), square system.
void BM_LeastSquaresGrid(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    Triplets smoothness;
    addGridLaplacian(side, 0, smoothness);
    runLeastSquares(state, smoothnessSystem(smoothness, side * side, false));
}
BENCHMARK(BM_LeastSquaresGrid)->Arg(32)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
