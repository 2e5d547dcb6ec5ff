#pragma once
// Outcome of a sparse factorisation or solve, with the same codes as the
// linear-algebra library's computation info.

namespace Ormel::Numerical {

enum class SolverStatus : int {
    Success = 0,
    NumericalIssue = 1,
    NoConvergence = 2,
    InvalidInput = 3,
};

// Throws the exception of `status` (numerical issue, no convergence, invalid
// input) with `message`; returns for success. An unknown code counts as a
// numerical issue: a failure is never taken for success.
void checkSolverStatus(int status, const char* message);

} // namespace Ormel::Numerical
