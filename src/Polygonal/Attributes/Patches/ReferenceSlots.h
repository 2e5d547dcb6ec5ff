#pragma once
// Pointers that refer to an entity without owning it (a patch's material, a
// visibility patch's source): each registered slot becomes none when its
// entity is destroyed, so that nothing is left pointing at a freed entity
// and a later save writes no id of a gone one.

#include "Core/Entities/DestroyedDispatcher.h"
#include "Core/Entities/Entity.h"
#include "Core/Threads/Mutex.h"

#include <unordered_set>

namespace Ormel::Polygonal {

// Target: the entity class whose destroyed-listener dispatcher is watched
// (complete where the registry is used).
template <class Target> class ReferenceSlots : private Core::DestroyedListener<Core::Entity> {
public:
    static void add(Target** slot) { instance().change(slot, true); }
    static void remove(Target** slot) { instance().change(slot, false); }

private:
    static ReferenceSlots& instance() {
        // Never destroyed: slots may outlive any static destruction order.
        static ReferenceSlots* slots = new ReferenceSlots;
        return *slots;
    }
    ReferenceSlots() { Core::DestroyedDispatcher<Target, Core::Entity>::addListener(this); }

    void change(Target** slot, bool add) {
        Core::ThreadLock lock(mutex_);
        add ? static_cast<void>(slots_.insert(slot)) : static_cast<void>(slots_.erase(slot));
    }
    void entityDestroyed(Core::Entity* entity) override {
        Core::ThreadLock lock(mutex_);
        for (Target** slot : slots_)
            if (*slot != nullptr && static_cast<Core::Entity*>(*slot) == entity)
                *slot = nullptr;
    }

    Core::Mutex mutex_;
    std::unordered_set<Target**> slots_;
};

} // namespace Ormel::Polygonal
