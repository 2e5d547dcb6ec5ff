#pragma once
// Keeps every singleton created so far, by the address of its
// SingletonInterface part. Itself a singleton, created by the first
// registration; it never holds itself. Destroying it destroys every registered
// singleton, lowest address first; the program never does so.

#include "Core/Threads/Mutex.h"
#include "Core/Memory/Singleton.h"

#include <cstddef>
#include <set>

namespace Ormel::Core {

class SingletonManager : public Singleton<SingletonManager> {
public:
    // Both obtain the manager through its singleton, creating it on first use.
    static void registerSingleton(SingletonInterface* singleton);
    static void unregisterSingleton(SingletonInterface* singleton);

    bool isRegistered(const SingletonInterface* singleton) const;
    std::size_t registeredCount() const;

    ~SingletonManager() override;

private:
    friend class Singleton<SingletonManager>;
    SingletonManager() = default;

    mutable Mutex mutex_;
    std::set<SingletonInterface*> singletons_;
};

} // namespace Ormel::Core
