#include "Numerical/ExceptionNumerical.h"
#include "Numerical/FiniteValues.h"
#include "Numerical/OrmelNumerical.h"
#include "Numerical/SolverStatus.h"
#include "Numerical/StructuralRank.h"

#include <Eigen/SparseCore>
#include <Eigen/SuperLUSupport>

namespace Ormel::Numerical {

static_assert(std::is_same_v<SparseRowMatrix, Eigen::SparseMatrix<double, Eigen::RowMajor>>);

namespace {
constexpr const char* superLUFailure = "SuperLU Solve failed";
}

DenseVector OrmelNumerical::solveLU(const SparseRowMatrix& a, const DenseVector& b) {
    // Shapes the driver would reject (or the interface read past) fail here,
    // with the outcome the driver's rejection has.
    const Eigen::Index n = a.rows();
    if (a.cols() != n || b.size() < n)
        throw ExceptionNumericalIssue(superLUFailure, "", "", 0);
    if (n == 0)
        return DenseVector();
    if (!b.head(n).allFinite() || !hasOnlyFiniteValues(a))
        throw ExceptionInvalidInput(superLUFailure, "", "", 0);

    // The driver ends the process or writes out of bounds when a column
    // offers no pivot candidate at all; such a matrix is singular whatever
    // its values, so it is reported without factorising.
    if (structuralRank(a) < n)
        throw ExceptionNumericalIssue(superLUFailure, "", "", 0);

    // Factorises with the driver's defaults (equilibration, COLAMD, diagonal
    // pivot threshold 1, no refinement).
    Eigen::SuperLU<SparseRowMatrix> lu;
    lu.compute(a);
    // A zero pivot (a singular matrix) is reported by the factorisation
    // only; solving with those factors would give infinite values.
    checkSolverStatus(lu.info(), superLUFailure);
    DenseVector x = lu.solve(b.head(n));
    checkSolverStatus(lu.info(), superLUFailure);
    if (!x.allFinite())
        throw ExceptionNumericalIssue(superLUFailure, "", "", 0);
    return x;
}

} // namespace Ormel::Numerical
