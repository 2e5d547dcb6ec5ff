#pragma once
// The entity table of the Core (DataBase): hands out entity ids, maps them
// back to entities, and destroys entities in bulk.

#include "Core/Entities/Entity.h"
#include "Core/Entities/IndexProvider.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Ormel::Core {

class OrmelCore;

class DataBase {
public:
    // `core` receives the undo notifications and offers its modules to
    // deleteEntities; a table without Core does neither.
    explicit DataBase(OrmelCore* core = nullptr);
    DataBase(const DataBase&) = delete;
    DataBase& operator=(const DataBase&) = delete;
    virtual ~DataBase();

    // Stores the entity under the most recently released id, else a fresh
    // one, and tells the undo manager; returns the id. Inside an
    // UnregisteredEntityScope stores nothing and returns 0.
    std::uint32_t registerEntity(Entity* entity);
    // Stores the entity under the id it carries (used by the stream reader).
    // The id leaves the released stack and the counter is raised to it. An id
    // held by another live entity is refused with ExceptionCore; id 0 stores
    // nothing.
    void registerWithId(Entity* entity);
    // registerEntity, then stores the id into the entity (used by the stream
    // reader when it gives read entities new ids).
    std::uint32_t registerWithFreshId(Entity* entity);
    // Clears the entity's entry, tells the undo manager and, while reuse is
    // enabled, stacks its id for reuse. Only an entry that holds this very
    // entity is touched, so the destruction of an entity that was never
    // entered (or already taken out) changes nothing; returns whether the
    // entity was registered. Never throws.
    bool unregisterEntity(Entity* entity) noexcept;

    void enableIdReuse() { provider_.enableReuse(); }
    void disableIdReuse() { provider_.disableReuse(); }
    bool isIdReuseEnabled() const { return provider_.isReuseEnabled(); }

    // Destroys every registered entity (request massDestruction), lowest id
    // first, then empties the table so that the next id is 1. Each entry is
    // emptied before its entity is destroyed, and destructors clear their own
    // entry, so an entity deleted by another one's destructor is never
    // reached a second time.
    void destroyAllEntities();
    // Offers the entities, grouped by type code, to every module of the Core,
    // then destroys them (request deletion) in the order given. Each one is
    // looked up again by id just before its destruction: duplicates and
    // entities already destroyed with another one are skipped.
    void deleteEntities(const std::vector<Entity*>& entities);

    // The registered entities in ascending id order.
    std::vector<Entity*> listEntities() const;
    // Type code -> number of registered entities of that code.
    std::map<std::int32_t, std::uint64_t> countByType() const;

    Entity* getEntity(std::uint32_t id) const { return provider_.get(id); }
    // Highest id handed out (or registered) so far.
    std::uint32_t getCounter() const { return provider_.getCounter(); }

    IndexProvider<Entity*>& getIdProvider() { return provider_; }
    const IndexProvider<Entity*>& getIdProvider() const { return provider_; }

    // True while the calling thread is inside an UnregisteredEntityScope.
    static bool isInUnregisteredScope();

private:
    OrmelCore* core_;
    IndexProvider<Entity*> provider_;
};

// While one lives on a thread, entities made on that thread get id 0 and stay
// out of the table (viewer overlays, guizmos, exporter scratch objects).
// Scopes nest; the outermost one ends the effect.
class UnregisteredEntityScope {
public:
    UnregisteredEntityScope();
    UnregisteredEntityScope(const UnregisteredEntityScope&) = delete;
    UnregisteredEntityScope& operator=(const UnregisteredEntityScope&) = delete;
    ~UnregisteredEntityScope();
};

} // namespace Ormel::Core
