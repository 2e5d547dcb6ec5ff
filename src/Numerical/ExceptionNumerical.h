#pragma once
// Errors of the numerical routines. The root class is the one the geometry
// module already raises from its eigen-solver, so that one catch covers both;
// the sparse solvers raise the subclass matching their status.

#include "Geom/Jacobi.h"

namespace Ormel::Numerical {

using ExceptionNumerical = Geom::ExceptionNumerical;

ORMEL_DECLARE_EXCEPTION(ExceptionNumericalIssue, ExceptionNumerical);
ORMEL_DECLARE_EXCEPTION(ExceptionNoConvergence, ExceptionNumerical);
ORMEL_DECLARE_EXCEPTION(ExceptionInvalidInput, ExceptionNumerical);

} // namespace Ormel::Numerical
