#pragma once
// The source <-> clone pairs of one cloning operation, so that an entity
// referenced several times is cloned once and every reference to it in the
// copies leads to the same clone.

#include "Core/Entities/Entity.h"

#include <map>

namespace Ormel::Core {

class CloneMap {
public:
    CloneMap() = default;
    CloneMap(const CloneMap&) = delete;
    CloneMap& operator=(const CloneMap&) = delete;

    // The clone of `entity` already made in `map`, else a new one made by the
    // entity's clone and recorded both ways. Null gives null.
    static Entity* getOrClone(const Entity* entity, CloneMap& map) {
        if (entity == nullptr)
            return nullptr;
        auto found = map.sourceToClone_.find(const_cast<Entity*>(entity));
        if (found != map.sourceToClone_.end())
            return found->second;
        Entity* clone = entity->clone(map);
        map.sourceToClone_[const_cast<Entity*>(entity)] = clone;
        map.cloneToSource_[clone] = const_cast<Entity*>(entity);
        return clone;
    }

    // Records a clone made outside getOrClone, both ways.
    void record(Entity* source, Entity* clone) {
        sourceToClone_[source] = clone;
        cloneToSource_[clone] = source;
    }

    // The clone made for `source`, or null.
    Entity* getClone(const Entity* source) const {
        auto found = sourceToClone_.find(const_cast<Entity*>(source));
        return found == sourceToClone_.end() ? nullptr : found->second;
    }
    // The source of `clone`, or null.
    Entity* getSource(const Entity* clone) const {
        auto found = cloneToSource_.find(const_cast<Entity*>(clone));
        return found == cloneToSource_.end() ? nullptr : found->second;
    }

    const std::map<Entity*, Entity*, EntityIdLess>& getSourceToClone() const { return sourceToClone_; }
    const std::map<Entity*, Entity*, EntityIdLess>& getCloneToSource() const { return cloneToSource_; }

private:
    std::map<Entity*, Entity*, EntityIdLess> sourceToClone_;
    std::map<Entity*, Entity*, EntityIdLess> cloneToSource_;
};

} // namespace Ormel::Core
