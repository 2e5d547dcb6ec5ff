#pragma once
// Base of every CAD entity (type code 3000, "CADEntity"). It carries what
// the entities that point at each other need to be destroyed safely: a
// prevent-destroy hold, the flag set while the entity runs its destroy
// cascade, the entity mutex that guards referencer lists, and the cascade
// itself. Classes that keep referencers (curves) store and list them; classes
// that keep pointers to other entities list those (getReferencedEntities).

#include "CAD/Module/EntityIdentity.h"
#include "Core/Threads/Mutex.h"
#include "Geom/AABB.h"
#include "Geom/GeomEntity.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace Ormel::CAD {

class CADEntity : public Geom::GeomEntity {
public:
    CADEntity();
    explicit CADEntity(Unregistered unregistered);
    ~CADEntity() override;

    ORMEL_CAD_IDENTITY_DECLARATIONS();

    // Union of the boxes of the referenced entities (empty when none).
    Geom::AABB computeAABB() const override;

    // The entities that keep a pointer to this one; none here.
    virtual std::vector<CADEntity*> getReferencers() const;
    // The entities this one keeps a pointer to; none here.
    virtual std::vector<CADEntity*> getReferencedEntities() const;
    // Forgets one occurrence of a referencer; nothing here.
    virtual void removeReferencer(CADEntity* referencer);
    // Told by `entity`, which this one references, that it lets this one go:
    // the pointer to it must not be used any more. Nothing here.
    virtual void referencedEntityDetached(CADEntity* entity, bool release);

    void addPreventDestroy() { preventDestroyCount_.fetch_add(1); }
    void releasePreventDestroy() { preventDestroyCount_.fetch_sub(1); }
    std::int32_t getPreventDestroyCount() const { return preventDestroyCount_.load(); }
    bool isDestroying() const { return destroying_; }
    void resetDestroyState();

    // Detaches `referencer` from this entity; destroys this entity when it
    // is left without referencers and without hold and `release` is set.
    void removeReferencerAndRelease(CADEntity* referencer, bool release);
    // The CAD step of destroyIfRequested: with the cascade flag, lets go of
    // the referencers and releases the referenced entities.
    void detachAll(const DestroyRequest& request);

    // Once a load has read every entity: the text naming a member that never
    // resolved ("Body 12: shell 0 missing"), empty when the entity is sound.
    virtual std::string checkLoaded() const { return {}; }
    void setLoadCheckPending(bool pending) { loadCheckPending_ = pending; }
    // Asks the module to check this entity once the load has read all.
    void requestLoadCheck();
    // "Body 12": the type name and the id, for messages.
    std::string describe() const;

    // True when `target` is reached from `start` through referenced
    // entities (start itself included).
    static bool reaches(const CADEntity* start, const CADEntity* target);

protected:
    Core::Mutex& entityMutex() const { return mutex_; }

private:
    bool destroying_ = false;
    bool loadCheckPending_ = false;
    std::atomic<std::int32_t> preventDestroyCount_{0};
    mutable Core::Mutex mutex_;
};

// Holds an entity against destruction as an orphan for its lifetime.
class PreventDestroy {
public:
    explicit PreventDestroy(CADEntity* entity) : entity_(entity) {
        if (entity_ != nullptr)
            entity_->addPreventDestroy();
    }
    PreventDestroy(const PreventDestroy&) = delete;
    PreventDestroy& operator=(const PreventDestroy&) = delete;
    ~PreventDestroy() {
        if (entity_ != nullptr)
            entity_->releasePreventDestroy();
    }

private:
    CADEntity* entity_;
};

// The request the cascade sends to orphans and the CAD code sends when it
// destroys an entity of its own.
inline constexpr Core::Entity::DestroyRequest destroyAll{true, true, true};

// Destroys an entity made by CAD code (all three flags set).
void destroyEntity(CADEntity* entity);

} // namespace Ormel::CAD
