#pragma once
// Eigenvalues and eigenvectors of a small dense symmetric matrix. The routine
// lives in the geometry module, whose principal-axes fit needs it and which
// sits below this one; it is offered here under the numerical namespace.

#include "Geom/Jacobi.h"

namespace Ormel::Numerical {

using Geom::jacobi;

} // namespace Ormel::Numerical
