#include "Numerical/SolverStatus.h"

#include "Numerical/ExceptionNumerical.h"

namespace Ormel::Numerical {

void checkSolverStatus(int status, const char* message) {
    switch (static_cast<SolverStatus>(status)) {
    case SolverStatus::Success:
        return;
    case SolverStatus::NoConvergence:
        throw ExceptionNoConvergence(message, "", "", 0);
    case SolverStatus::InvalidInput:
        throw ExceptionInvalidInput(message, "", "", 0);
    case SolverStatus::NumericalIssue:
        break;
    }
    throw ExceptionNumericalIssue(message, "", "", 0);
}

} // namespace Ormel::Numerical
