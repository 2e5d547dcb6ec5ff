#include "Core/Logging/InterfaceLoggerUndoHooks.h"

#include <atomic>

namespace Ormel::Core {

namespace {
constinit std::atomic<InterfaceLoggerUndoHooks*> registeredHooks{nullptr};
} // namespace

void setInterfaceLoggerUndoHooks(InterfaceLoggerUndoHooks* hooks) {
    registeredHooks.store(hooks, std::memory_order_release);
}

InterfaceLoggerUndoHooks* getInterfaceLoggerUndoHooks() {
    return registeredHooks.load(std::memory_order_acquire);
}

} // namespace Ormel::Core
