#pragma once
// The stack of accumulated matrices of one scene traversal. The queue itself
// is used by one thread; the inverse of the top and the identity test are
// cached, each cache guarding its value and dirty flag with its own mutex.

#include "Core/Threads/Mutex.h"
#include "Geom/Matrix4.h"

#include <deque>

namespace Ormel::Geom {

class MatrixStack {
public:
    // One identity matrix; the inverse cache dirty, the identity cache true.
    MatrixStack();
    MatrixStack(const MatrixStack&) = delete;
    MatrixStack& operator=(const MatrixStack&) = delete;

    // Pushes top x m.
    void push(const Matrix4& m);
    // ExceptionGeom "MatrixStack underflow" on an empty stack.
    void pop();
    const Matrix4& top() const { return stack_.back(); }
    std::size_t size() const { return stack_.size(); }
    // ExceptionCore "Dirty cache" when a push or pop slipped in while the
    // value was refreshed.
    Matrix4 inverseTop();
    // True also for an empty stack.
    bool isTopIdentity();

private:
    template <typename T> struct Cache {
        Core::Mutex mutex;
        T value{};
        bool dirty = true;

        void invalidate() {
            Core::ThreadLock lock(mutex);
            dirty = true;
        }
    };

    std::deque<Matrix4> stack_;
    Cache<Matrix4> inverse_;
    Cache<bool> identity_;
};

} // namespace Ormel::Geom
