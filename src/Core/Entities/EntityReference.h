#pragma once
// Reading entity references. A stream holds a reference to an entity only as
// the entity's id; when the entity of that id has not been read yet, the
// reader keeps a record of where the pointer lives and fills it in once the
// entity exists. Code that reads references includes this header: it defines
// the serializer's reference templates.

#include <cstdint>
#include <utility>
#include <vector>

#include "Core/Memory/Allocator.h"
#include "Core/Persistence/Serializer.h"

namespace Ormel::Core {

class Entity;

// The entity as a T, or none. The stored id of a reference is only a claim:
// in a damaged stream it may name an entity of another class, which must not
// end up in a pointer of the wrong type.
template <typename T> inline T* entityAs(Entity* entity) {
    return entity != nullptr ? dynamic_cast<T*>(entity) : nullptr;
}

// The record for a pointer to T. Loading millions of mesh elements that point
// at each other makes as many records, so they come from a pool per T rather
// than from the general heap; a record may be released on any thread.
template <typename T> class TypedPointerAddress final : public PointerAddress {
public:
    explicit TypedPointerAddress(T** target) : target_(target) {}

    // An entity that is not a T leaves the pointer at none.
    bool set(Entity* entity) override {
        *target_ = entityAs<T>(entity);
        return *target_ != nullptr || entity == nullptr;
    }
    bool isUnassigned() const override { return *target_ == nullptr; }
    T** getTarget() const { return target_; }

    ORMEL_POOLED_ALLOCATION(TypedPointerAddress)

private:
    T** target_;
};

// Lives on the stack of one entity read. The records that the read leaves
// waiting point into the entity (or into lists it owns); when the read fails
// and the entity is dropped, `withdraw` takes them back before anything can
// be stored through them. Scopes nest per thread: records of an inner read
// that succeeded pass to the enclosing scope of the same resolver, since the
// outer entity may own the inner one. A scope without resolver does nothing.
class Serializer::EntityResolver::ReadScope {
public:
    explicit ReadScope(EntityResolver* resolver);
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;
    ~ReadScope();

    // Destroys the scope's records that still wait; the pointers keep what
    // they hold. Records already filled in and released are not touched.
    void withdraw();

private:
    friend class EntityResolver;

    EntityResolver* resolver_;
    ReadScope* outer_;
    std::vector<std::pair<uint32_t, PointerAddress*>> records_;
};

template <typename T> void Serializer::EntityResolver::resolve(uint32_t storedId, T*& target) {
    target = nullptr;
    if (storedId == 0)
        return;
    ThreadLock guard(mutex);
    if (remapping) {
        const auto found = remapTable.find(storedId);
        if (found != remapTable.end() && !deferAll) {
            Entity* entity = getEntity(found->second);
            target = entityAs<T>(entity);
            typeMismatches += target == nullptr && entity != nullptr;
            return;
        }
    } else if (!deferAll) {
        if (Entity* entity = getEntity(storedId)) {
            target = entityAs<T>(entity);
            typeMismatches += target == nullptr;
            return;
        }
    }
    addPending(storedId, new TypedPointerAddress<T>(&target));
}

template <typename T> Serializer& Serializer::readEntityRef(T*& target) {
    uint32_t id = 0;
    readUInt32(id);
    if (resolver_ != nullptr)
        resolver_->resolve(id, target);
    return *this;
}

} // namespace Ormel::Core
