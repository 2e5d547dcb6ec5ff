#pragma once
// Base of every domain object of the engine. An entity carries a 32-bit id,
// unique among the live entities of the process, through which scripts refer
// to it; the Core's entity table (DataBase) maps ids back to entities. Id 0
// means "not registered": entities made inside an UnregisteredEntityScope,
// and entities built by module factories until they are registered.

#include "Core/Entities/DestroyedDispatcher.h"
#include "Core/Entities/PropertiesOwner.h"
#include "Core/Entities/PropertyKinds.h"
#include "Core/Entities/PropertyPair.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Ormel::Core {

class CloneMap;
class Serializer;

class Entity : public PropertiesOwner {
public:
    // What destroyIfRequested is asked to do. Only `deleteObject` is read by
    // the base; the other two are read by classes that override the operation
    // (`detach`, for instance, makes a component leave its occurrence).
    struct DestroyRequest {
        bool explicitDeletion = false;
        bool detach = false;
        bool deleteObject = false;
    };
    // Sent by the mass destruction of a session reset.
    static constexpr DestroyRequest massDestruction{false, false, true};
    // Sent by deleteEntities.
    static constexpr DestroyRequest deletion{true, true, true};

    using Listener = DestroyedListener<Entity>;

    // Marks the constructor used by module factories and stream readers, who
    // register the entity themselves.
    struct Unregistered {};

    // Registers the entity in the Core's table (id 0 inside an
    // UnregisteredEntityScope) and marks the session modified.
    Entity();
    // Leaves the id at 0 and registers nothing.
    explicit Entity(Unregistered);
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;
    // A registered entity leaves the table; outside a session reset the
    // session is marked modified.
    ~Entity() override;

    // Custom properties first (the base owner's list), then the Id property.
    void listProperties(std::vector<PropertyHandle>& list) override;
    // The type name.
    std::string getOwnerName() const override;
    Entity* asEntity() override;

    virtual std::int32_t getTypeId() const;
    // True when `name` is exactly getTypeName().
    virtual bool isTypeName(const std::string& name) const;
    // True for the entity's own type code and those of its base classes.
    virtual bool isKindOf(std::int32_t typeCode) const;
    // The id (unsigned 32-bit), then the custom properties when the entity
    // has an owner for them. Every class starts with its base's write.
    virtual void write(Serializer& serializer) const;
    // Reads what write wrote; the id read is stored in the id field (the
    // stream reader registers the entity afterwards).
    virtual void read(Serializer& serializer);
    virtual Entity* self();
    // True for entities with geometry whose transforms can be applied.
    virtual bool isGeomEntity() const;
    // Reports a change of the entity's own data made outside the property
    // mechanism to the undo manager and the session's modified flag.
    virtual void markModified();
    // A new copy of the entity; the referenced entities' clones come from the
    // map. The base throws ExceptionCore: the class cannot be cloned.
    virtual Entity* clone(CloneMap& cloneMap) const;
    // Tells the class's destroyed-listeners, then deletes the entity when
    // the request's deleteObject is set. Overrides tell their own listeners,
    // do their own work, then call their base class's operation.
    virtual void destroyIfRequested(const DestroyRequest& request);
    virtual std::string getTypeName() const;
    virtual void addDestroyedListener(Listener* listener);
    virtual void removeDestroyedListener(Listener* listener);

    std::uint32_t getId() const { return id_; }

    // The type code, then write. With `withReferences`, every entity reached
    // through the references written follows, each once, breadth first.
    void saveTo(Serializer& serializer, bool withReferences) const;

    // The read-only Id property ("%u", type code 7, default "0").
    ORMEL_PROPERTY(Id, IdentifierProperty, false, "", "0");

private:
    friend class DataBase;
    friend Entity* createEntity(std::int32_t typeCode, bool assignId);
    friend Entity* readEntity(Serializer& serializer);

    std::uint32_t id_ = 0;
};

// Order of every set and map keyed by entities: null first, then by id as
// unsigned numbers; entities without id by address; two different entities
// with the same non-zero id are equivalent.
struct EntityIdLess {
    bool operator()(const Entity* a, const Entity* b) const {
        if (b == nullptr)
            return false;
        if (a == nullptr)
            return true;
        const std::uint32_t idA = a->getId();
        const std::uint32_t idB = b->getId();
        if (idA != idB)
            return idA < idB;
        return idA == 0 && std::less<const Entity*>()(a, b);
    }
};

using EntitySet = std::set<Entity*, EntityIdLess>;
// Entities grouped by type code, as offered to the modules before deletion.
using EntitiesByType = std::map<std::int32_t, EntitySet>;

// The registered entity of `id`, or null (0, never handed out, released). No
// lock, no allocation.
Entity* getEntity(std::uint32_t id);
Entity* lookupEntity(std::uint32_t id);

// A new entity of `typeCode` made by the module that owns the code's range,
// or null (code outside every range, no such module, module made none). With
// `assignId` it gets a fresh id between "Id" change notifications.
Entity* createEntity(std::int32_t typeCode, bool assignId);

// Reads one entity written by saveTo; null (after logging the error) when the
// entity cannot be made or read.
Entity* readEntity(Serializer& serializer);

// A clone of `entity`, with a fresh clone map.
Entity* cloneEntity(Entity* entity);

} // namespace Ormel::Core
