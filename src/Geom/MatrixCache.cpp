#include "Geom/MatrixCache.h"

#include "Core/Exception.h"

namespace Ormel::Geom {

bool MatrixCache::isStale() const {
    Core::ThreadLock lock(mutex_);
    return stale_;
}

void MatrixCache::markStale() {
    Core::ThreadLock lock(mutex_);
    stale_ = true;
}

void MatrixCache::refreshInverse(const Matrix4& matrix) {
    Core::ThreadLock lock(mutex_);
    if (!stale_)
        return;
    matrix.inverse(value_);
    stale_ = false;
}

Matrix4 MatrixCache::get() const {
    Core::ThreadLock lock(mutex_);
    if (stale_)
        throw ExceptionCore("Dirty cache", "", "", 0);
    return value_;
}

} // namespace Ormel::Geom
