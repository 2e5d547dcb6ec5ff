#include "Scene/Probers/ProbeOctreeAccess.h"

#include "Core/Events/Receiver.h"
#include "Core/Threads/RWMutex.h"
#include "Scene/Octree/OctreeUtilManager.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace Ormel::Scene {
namespace {

// Never destroyed: probes may run until the process ends.
Core::RWMutex& probeQueryGuard() {
    static auto* guard = new Core::RWMutex();
    return *guard;
}

std::atomic<std::uint64_t>& probeDiscardCount() {
    static std::atomic<std::uint64_t> count{0};
    return count;
}

class ProbeDiscardWatcher : public Core::SynchronousReceiver {
public:
    void handleMessage(Core::Emitter*, Core::Emitter::IMessage* message) override {
        const auto* typed = dynamic_cast<const OctreeUtilManager::Message*>(message);
        if (typed != nullptr && typed->kind == 1)
            ProbeOctreeAccess::waitForQueriesAndInvalidate();
    }
};

} // namespace

void ProbeOctreeAccess::watchDiscards() {
    static std::once_flag attached;
    std::call_once(attached, [] { OctreeUtilManager::instance()->attach(new ProbeDiscardWatcher()); });
}

void ProbeOctreeAccess::waitForQueriesAndInvalidate() {
    Core::RWMutex& guard = probeQueryGuard();
    guard.writeLock();
    probeDiscardCount().fetch_add(1);
    guard.writeUnlock();
}

ProbeOctreeAccess::ProbeOctreeAccess() {
    watchDiscards();
    for (;;) {
        const std::uint64_t discards = probeDiscardCount().load();
        // Fetched (and built) before any lock is held: the build takes the
        // scene's lock on a thread of its own.
        OctreeUtil* octree = OctreeUtilManager::instance()->getOctree(true);
        sceneLock_.emplace();
        probeQueryGuard().readLock();
        // No discard since the fetch: the octree stays until the guard goes.
        if (probeDiscardCount().load() == discards) {
            octree_ = octree;
            guarded_ = true;
            return;
        }
        probeQueryGuard().readUnlock();
        sceneLock_.reset();
    }
}

ProbeOctreeAccess::~ProbeOctreeAccess() {
    if (guarded_)
        probeQueryGuard().readUnlock();
}

} // namespace Ormel::Scene
