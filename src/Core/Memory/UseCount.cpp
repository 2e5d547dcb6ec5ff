#include "Core/Memory/UseCount.h"

namespace Ormel::Core {

void UseCount::enter() {
    ThreadLock lock(mutex_);
    const std::int32_t before = count_++;
    if (before <= 0 && start_ != nullptr) {
        try {
            start_();
        } catch (...) {
            // The resource did not start and the caller, seeing the error, will
            // not leave: keeping the user would leave it never started again.
            --count_;
            throw;
        }
    }
}

void UseCount::leave() {
    ThreadLock lock(mutex_);
    if (--count_ <= 0 && stop_ != nullptr)
        stop_();
}

std::int32_t UseCount::users() const {
    ThreadLock lock(mutex_);
    return count_;
}

} // namespace Ormel::Core
