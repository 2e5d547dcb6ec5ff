#include "Core/Metering.h"

#include <atomic>

namespace Ormel::Core {

namespace {
constinit std::atomic<Metering*> installedRecorder{nullptr};
} // namespace

void Metering::install(Metering* recorder) {
    installedRecorder.store(recorder, std::memory_order_release);
}

Metering* Metering::getInstalled() {
    return installedRecorder.load(std::memory_order_acquire);
}

} // namespace Ormel::Core
