#pragma once
// Eigen-decomposition of a small symmetric matrix by cyclic Jacobi rotations.

#include "Core/Exception.h"

#include <vector>

namespace Ormel::Geom {

// Raised by the numerical routines of the geometry module.
ORMEL_DECLARE_EXCEPTION(ExceptionNumerical, ExceptionCore);

// `matrix` is n rows of n values (symmetric). Writes the n eigenvalues and the
// eigenvectors as the columns of an orthonormal n x n matrix (rows first);
// neither is sorted. Stops when the off-diagonal magnitudes sum below 1e-12,
// or throws ExceptionNumerical "Too many iterations in routine jacobi" after
// 50 sweeps. `rotations` receives the number of rotations applied.
void jacobi(const std::vector<std::vector<double>>& matrix, int n, std::vector<double>& eigenvalues,
            std::vector<std::vector<double>>& eigenvectors, int* rotations = nullptr);

} // namespace Ormel::Geom
