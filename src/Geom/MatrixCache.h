#pragma once
// A matrix computed on demand (the inverse of a placement, for interference
// tests), with a stale mark; its mutex guards the value and the mark.

#include "Core/Threads/Mutex.h"
#include "Geom/Matrix4.h"

namespace Ormel::Geom {

class MatrixCache : public Core::ThreadSafe {
public:
    MatrixCache() = default;
    explicit MatrixCache(const Matrix4& value) : value_(value), stale_(false) {}

    bool isStale() const;
    void markStale();
    // Computes the inverse of `matrix` into the cache when it is stale.
    void refreshInverse(const Matrix4& matrix);
    // The value; ExceptionCore "Dirty cache" while stale.
    Matrix4 get() const;

private:
    Matrix4 value_;
    bool stale_ = true;
};

} // namespace Ormel::Geom
