#include "Geom/MatrixStack.h"

#include "Core/Exception.h"
#include "Geom/ExceptionGeom.h"

namespace Ormel::Geom {

namespace {

// Refreshes a dirty cache without holding its mutex while computing, then
// checks under the mutex that nothing made it dirty again meanwhile.
template <typename Cache, typename Compute> auto readCache(Cache& cache, Compute compute) {
    bool dirty;
    {
        Core::ThreadLock lock(cache.mutex);
        dirty = cache.dirty;
    }
    if (dirty) {
        auto fresh = compute();
        Core::ThreadLock lock(cache.mutex);
        cache.value = fresh;
        cache.dirty = false;
    }
    Core::ThreadLock lock(cache.mutex);
    if (cache.dirty)
        throw ExceptionCore("Dirty cache", "", "", 0);
    return cache.value;
}

} // namespace

MatrixStack::MatrixStack() {
    stack_.emplace_back();
    identity_.value = true;
    identity_.dirty = false;
}

void MatrixStack::push(const Matrix4& m) {
    identity_.invalidate();
    inverse_.invalidate();
    Matrix4 product;
    if (stack_.empty())
        product = m;
    else
        Matrix4::multiply(stack_.back(), m, product);
    stack_.push_back(product);
}

void MatrixStack::pop() {
    if (stack_.empty())
        throw ExceptionGeom("MatrixStack underflow", "", "", 0);
    inverse_.invalidate();
    stack_.pop_back();
    identity_.invalidate();
}

Matrix4 MatrixStack::inverseTop() {
    return readCache(inverse_, [this] { return stack_.back().inverse(); });
}

bool MatrixStack::isTopIdentity() {
    return readCache(identity_, [this] { return stack_.empty() || stack_.back().isIdentity(); });
}

} // namespace Ormel::Geom
