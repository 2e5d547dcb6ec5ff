#include "Material/Values/DynamicTextureProvider.h"

#include "Core/Threads/Mutex.h"

#include <set>

namespace Ormel::Mtl {

namespace {

struct LiveProviders {
    Core::Mutex mutex;
    std::set<const DynamicTextureProvider*> providers;
};

// Never destroyed: providers may die during exit.
LiveProviders& liveProviders() {
    static LiveProviders* const live = new LiveProviders();
    return *live;
}

} // namespace

DynamicTextureProvider::DynamicTextureProvider() {
    LiveProviders& live = liveProviders();
    Core::ThreadLock lock(live.mutex);
    live.providers.insert(this);
}

DynamicTextureProvider::~DynamicTextureProvider() {
    LiveProviders& live = liveProviders();
    Core::ThreadLock lock(live.mutex);
    live.providers.erase(this);
}

std::int64_t DynamicTextureProvider::getHandle() const {
    return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(this));
}

DynamicTextureProvider* DynamicTextureProvider::findLive(std::int64_t handle) {
    LiveProviders& live = liveProviders();
    Core::ThreadLock lock(live.mutex);
    for (const DynamicTextureProvider* provider : live.providers) {
        if (provider->getHandle() == handle)
            return const_cast<DynamicTextureProvider*>(provider);
    }
    return nullptr;
}

} // namespace Ormel::Mtl
