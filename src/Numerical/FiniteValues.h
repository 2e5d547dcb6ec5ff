#pragma once
// Checks of solver input for values that no factorisation can use. Included
// only by the solver sources.

#include <Eigen/SparseCore>

#include <cmath>

namespace Ormel::Numerical {

template <typename Sparse> bool hasOnlyFiniteValues(const Sparse& matrix) {
    // Iterating the stored entries skips the unused slots of an uncompressed
    // matrix, which hold no meaningful values.
    for (Eigen::Index outer = 0; outer < matrix.outerSize(); ++outer)
        for (typename Sparse::InnerIterator it(matrix, outer); it; ++it)
            if (!std::isfinite(it.value()))
                return false;
    return true;
}

} // namespace Ormel::Numerical
