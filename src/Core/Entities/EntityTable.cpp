#include "Core/Entities/EntityTable.h"

#include "Core/Exception.h"
#include "Core/OrmelCore.h"

namespace Ormel::Core {

namespace {
thread_local std::int32_t unregisteredScopeDepth = 0;
} // namespace

UnregisteredEntityScope::UnregisteredEntityScope() {
    ++unregisteredScopeDepth;
}

UnregisteredEntityScope::~UnregisteredEntityScope() {
    --unregisteredScopeDepth;
}

bool DataBase::isInUnregisteredScope() {
    return unregisteredScopeDepth != 0;
}

DataBase::DataBase(OrmelCore* core) : core_(core) {}

DataBase::~DataBase() = default;

std::uint32_t DataBase::registerEntity(Entity* entity) {
    if (isInUnregisteredScope())
        return 0;
    const std::uint32_t id = provider_.add(entity);
    if (core_ != nullptr)
        core_->getUndoRedoManager().entityCreated(id);
    return id;
}

void DataBase::registerWithId(Entity* entity) {
    provider_.addWithId(entity, entity->getId());
}

std::uint32_t DataBase::registerWithFreshId(Entity* entity) {
    const std::uint32_t id = registerEntity(entity);
    entity->id_ = id;
    return id;
}

bool DataBase::unregisterEntity(Entity* entity) noexcept {
    // A registered entity leaves the table even when destroyed inside an
    // unregistered-entity scope: the table must never keep a destroyed one.
    const std::uint32_t id = entity->getId();
    if (id == 0 || provider_.get(id) != entity)
        return false;
    if (core_ != nullptr)
        core_->getUndoRedoManager().entityDestroyed(id);
    return provider_.remove(entity, id);
}

void DataBase::destroyAllEntities() {
    // Walked on the calling thread, lowest id first, and again while a walk
    // met entities (a destructor may have made new ones). Parallel jobs cannot
    // be used here: entities delete the entities they own in their
    // destructors, and an owned entity reached at the same time by a job on
    // another thread would be deleted twice.
    bool met = true;
    while (met) {
        met = false;
        provider_.getTable().forEach(1, provider_.getCounter(), [this, &met](std::uint32_t id, Entity*) {
            // Taking the entry claims the entity; one already deleted by its
            // owner cleared its entry and is not met here.
            Entity* entity = provider_.take(id);
            if (entity == nullptr)
                return;
            met = true;
            // As in a parallel job, a failure is logged and the walk goes on.
            try {
                entity->destroyIfRequested(Entity::massDestruction);
            } catch (const Exception& exception) {
                exception.log();
            }
        });
    }
    provider_.reset();
}

void DataBase::deleteEntities(const std::vector<Entity*>& entities) {
    EntitiesByType byType;
    // The ids are taken while every entity given is alive.
    std::vector<std::pair<Entity*, std::uint32_t>> targets;
    targets.reserve(entities.size());
    for (Entity* entity : entities) {
        if (entity == nullptr)
            continue;
        byType[entity->getTypeId()].insert(entity);
        targets.emplace_back(entity, entity->getId());
    }
    if (core_ != nullptr) {
        for (Module* module : core_->getModules())
            module->beforeEntitiesDeleted(byType);
    }
    std::set<Entity*> unregisteredDone;
    for (const auto& [entity, id] : targets) {
        if (id != 0) {
            // Skips duplicates and entities already destroyed with another.
            if (provider_.get(id) != entity)
                continue;
        } else if (!unregisteredDone.insert(entity).second) {
            // Unregistered entities cannot be looked up: only duplicates are
            // recognised.
            continue;
        }
        entity->destroyIfRequested(Entity::deletion);
    }
}

std::vector<Entity*> DataBase::listEntities() const {
    std::vector<Entity*> list;
    provider_.getTable().forEach(1, provider_.getCounter(),
                                 [&list](std::uint32_t, Entity* entity) { list.push_back(entity); });
    return list;
}

std::map<std::int32_t, std::uint64_t> DataBase::countByType() const {
    std::map<std::int32_t, std::uint64_t> counts;
    provider_.getTable().forEach(1, provider_.getCounter(),
                                 [&counts](std::uint32_t, Entity* entity) { ++counts[entity->getTypeId()]; });
    return counts;
}

} // namespace Ormel::Core
