#include "Core/Analytics/Metering.h"

#include "Core/Analytics/AnalyticsRecorder.h"
#include "Core/OrmelCore.h"

#include <atomic>

namespace Ormel::Core {

namespace {
constinit std::atomic<Metering*> installedRecorder{nullptr};
// Set by the first install: from then on the caller decides, and the
// program's own recorder is never put in place by itself.
constinit std::atomic<bool> installedByHand{false};
} // namespace

void Metering::install(Metering* recorder) {
    installedByHand.store(true, std::memory_order_release);
    installedRecorder.store(recorder, std::memory_order_release);
}

Metering* Metering::getInstalled() {
    if (Metering* recorder = installedRecorder.load(std::memory_order_acquire))
        return recorder;
    if (installedByHand.load(std::memory_order_acquire))
        return nullptr;
    // Built with the started Core; a Core that never started (tools, tests)
    // sends nothing and starts no thread.
    const OrmelCore* core = OrmelCore::existingInstance();
    if (core == nullptr || !core->isStarted())
        return nullptr;
    return AnalyticsRecorder::forProcess();
}

} // namespace Ormel::Core
