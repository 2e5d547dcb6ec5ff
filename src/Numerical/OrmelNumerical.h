#pragma once
// The numerical module object: sparse least squares and sparse direct solves.
// It has no settings and is not added to the Core's set of modules. Code that
// runs linear algebra on worker threads asks for instance() first (in its
// constructor), so that the library's one-time preparation for concurrent use
// has happened before any worker starts.

#include "Core/Entities/Module.h"
#include "Core/Threads/Mutex.h"
#include "Core/Memory/Singleton.h"
#include "Numerical/SparseTypes.h"

#include <string>

namespace Ormel::Numerical {

class OrmelNumerical : public Core::Singleton<OrmelNumerical>, public Core::Module, public Core::ThreadSafe {
public:
    ~OrmelNumerical() override;

    // "Numerical".
    std::string getModuleName() const override;

    // The x of n entries minimising |a.x - b| for the m x n matrix `a` by
    // sparse Householder QR, columns kept in their given order. Columns found
    // dependent get 0. Throws ExceptionInvalidInput "SparseQR Solve failed"
    // when b does not have m entries, a value is not finite or one of the
    // first min(m, n) rows holds no entry; ExceptionNumericalIssue when the
    // result would not be finite.
    static DenseVector solveLeastSquares(const SparseColumnMatrix& a, const DenseVector& b);

    // The x solving a.x = b for the square matrix `a` by sparse LU with
    // partial pivoting (column ordering COLAMD); entries of b beyond the n-th
    // are ignored. Throws ExceptionNumericalIssue "SuperLU Solve failed" when
    // a is not square, b is too short, a is singular or the result would not
    // be finite; ExceptionInvalidInput when a value is not finite.
    static DenseVector solveLU(const SparseRowMatrix& a, const DenseVector& b);

protected:
    // Prepares the linear-algebra library for use from several threads, once
    // per process.
    void initialize() override;

private:
    friend class Core::Singleton<OrmelNumerical>;
    OrmelNumerical();
};

} // namespace Ormel::Numerical
