#pragma once
// The structural rank of a sparse matrix: the largest number of non-zero
// entries no two of which share a row or a column. A square matrix whose
// structural rank is below its size is singular whatever its values are.

#include "Numerical/SparseTypes.h"

namespace Ormel::Numerical {

// Entries stored with the value 0 do not count; non-finite ones do.
long structuralRank(const SparseRowMatrix& a);

} // namespace Ormel::Numerical
