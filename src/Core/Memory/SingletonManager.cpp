#include "Core/Memory/SingletonManager.h"

namespace Ormel::Core {

namespace SingletonDetail {

void registerWithManager(SingletonInterface* singleton) {
    SingletonManager::registerSingleton(singleton);
}

void unregisterFromManager(SingletonInterface* singleton) {
    SingletonManager::unregisterSingleton(singleton);
}

} // namespace SingletonDetail

void SingletonManager::registerSingleton(SingletonInterface* singleton) {
    SingletonManager* manager = instance();
    ThreadLock lock(manager->mutex_);
    if (singleton != static_cast<SingletonInterface*>(manager))
        manager->singletons_.insert(singleton);
}

void SingletonManager::unregisterSingleton(SingletonInterface* singleton) {
    SingletonManager* manager = instance();
    ThreadLock lock(manager->mutex_);
    if (singleton != static_cast<SingletonInterface*>(manager))
        manager->singletons_.erase(singleton);
}

bool SingletonManager::isRegistered(const SingletonInterface* singleton) const {
    ThreadLock lock(mutex_);
    return singletons_.count(const_cast<SingletonInterface*>(singleton)) != 0;
}

std::size_t SingletonManager::registeredCount() const {
    ThreadLock lock(mutex_);
    return singletons_.size();
}

SingletonManager::~SingletonManager() {
    // Each destroyInstance unregisters its singleton through instance(), which
    // still returns this manager until it is deleted; a singleton created by a
    // finalize() lands in the same set and is destroyed by the same loop. The
    // mutex is not held while a singleton is destroyed.
    for (;;) {
        SingletonInterface* lowest = nullptr;
        {
            ThreadLock lock(mutex_);
            if (singletons_.empty())
                break;
            lowest = *singletons_.begin();
        }
        lowest->destroyInstance();
        // A registered interface whose destroyInstance does not unregister it
        // must not keep this loop going for ever.
        ThreadLock lock(mutex_);
        singletons_.erase(lowest);
    }
}

} // namespace Ormel::Core
