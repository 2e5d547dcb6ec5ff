#pragma once
// The matrix and vector types of the sparse solvers, declared without pulling
// the linear-algebra headers into every includer. Callers that assemble the
// systems include <Eigen/SparseCore> themselves.

namespace Eigen {
template <typename Scalar, int Options, typename StorageIndex> class SparseMatrix;
template <typename Scalar, int Rows, int Cols, int Options, int MaxRows, int MaxCols> class Matrix;
} // namespace Eigen

namespace Ormel::Numerical {

// Compressed sparse matrices of doubles with 32-bit indices, by columns
// (Eigen's default storage) and by rows.
using SparseColumnMatrix = Eigen::SparseMatrix<double, 0, int>;
using SparseRowMatrix = Eigen::SparseMatrix<double, 1, int>;
// A dynamic column vector of doubles (Eigen::VectorXd).
using DenseVector = Eigen::Matrix<double, -1, 1, 0, -1, 1>;

} // namespace Ormel::Numerical
