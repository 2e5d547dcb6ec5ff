#include "Numerical/ExceptionNumerical.h"
#include "Numerical/FiniteValues.h"
#include "Numerical/OrmelNumerical.h"
#include "Numerical/SolverStatus.h"

#include <Eigen/OrderingMethods>
#include <Eigen/SparseCore>
#include <Eigen/SparseQR>

#include <algorithm>
#include <optional>
#include <vector>

namespace Ormel::Numerical {

static_assert(std::is_same_v<DenseVector, Eigen::VectorXd>);
static_assert(std::is_same_v<SparseColumnMatrix, Eigen::SparseMatrix<double>>);

namespace {
constexpr const char* sparseQRFailure = "SparseQR Solve failed";
}

DenseVector OrmelNumerical::solveLeastSquares(const SparseColumnMatrix& a, const DenseVector& b) {
    // The library checks the right-hand side only by assertion, and it takes
    // a column holding a NaN for a dependent one, silently dropping it.
    if (b.size() != a.rows() || !b.allFinite() || !hasOnlyFiniteValues(a))
        throw ExceptionInvalidInput(sparseQRFailure, "", "", 0);
    if (a.rows() == 0 || a.cols() == 0)
        return DenseVector::Zero(a.cols());

    // The factorisation reads the compressed arrays directly.
    std::optional<SparseColumnMatrix> compressed;
    if (!a.isCompressed()) {
        compressed.emplace(a);
        compressed->makeCompressed();
    }
    const SparseColumnMatrix& matrix = compressed ? *compressed : a;

    // A row without entries at a diagonal position makes the factorisation
    // invalid. The library no longer detects it (it stands an implicit zero in
    // for the missing diagonal), so the rows that serve as diagonal positions
    // are checked here.
    const Eigen::Index diagonal = std::min(matrix.rows(), matrix.cols());
    std::vector<bool> occupied(static_cast<std::size_t>(diagonal), false);
    for (Eigen::Index column = 0; column < matrix.cols(); ++column)
        for (SparseColumnMatrix::InnerIterator it(matrix, column); it; ++it)
            if (it.row() < diagonal)
                occupied[static_cast<std::size_t>(it.row())] = true;
    if (std::find(occupied.begin(), occupied.end(), false) != occupied.end())
        throw ExceptionInvalidInput(sparseQRFailure, "", "", 0);

    // Natural ordering keeps the caller's columns; the default pivot
    // threshold decides which columns are dependent.
    Eigen::SparseQR<SparseColumnMatrix, Eigen::NaturalOrdering<int>> qr(matrix);
    checkSolverStatus(qr.info(), sparseQRFailure);
    DenseVector x = qr.solve(b);
    checkSolverStatus(qr.info(), sparseQRFailure);
    if (!x.allFinite())
        throw ExceptionNumericalIssue(sparseQRFailure, "", "", 0);
    return x;
}

} // namespace Ormel::Numerical
