#include "Core/CoreI/EntitiesApi.h"

#include "Core/CoreI/ApiEntry.h"
#include "Core/Entities/Entity.h"
#include "Core/Entities/EntityTable.h"
#include "Core/Exception.h"
#include "Core/OrmelCore.h"

#include <vector>

namespace Ormel::CoreI {

namespace {

Core::Entity* liveEntity(std::uint32_t id) {
    Core::Entity* entity = Core::getEntity(id);
    if (entity == nullptr)
        throw ExceptionCore("Invalid entity", "", "", 0);
    return entity;
}

} // namespace

void deleteEntities(const EntityList& entities) {
    journalledEntry(
        "core", "deleteEntities", {},
        [&](Core::InterfaceLogger& journal) { journal.addUIntListParameter("entities", entities, true); },
        [&] {
            std::vector<Core::Entity*> live;
            live.reserve(entities.size());
            for (const std::uint32_t id : entities) {
                if (Core::Entity* entity = Core::getEntity(id))
                    live.push_back(entity);
            }
            Core::OrmelCore::instance()->getDataBase().deleteEntities(live);
        });
}

std::uint32_t cloneEntity(std::uint32_t entity) {
    return journalledEntry(
        "core", "cloneEntity", {},
        [&](Core::InterfaceLogger& journal) { journal.addUIntParameter("entity", entity, true); },
        [&] { return entityId(Core::cloneEntity(liveEntity(entity))); });
}

IntListList getTypeStats() {
    return journalledEntry(
        "core", "getTypeStats", {}, [](Core::InterfaceLogger&) {},
        [] {
            std::vector<std::vector<std::int32_t>> stats;
            for (const auto& [typeCode, count] : Core::OrmelCore::instance()->getDataBase().countByType())
                stats.push_back({typeCode, static_cast<std::int32_t>(count)});
            return IntListList(stats);
        });
}

EntityList getAllEntities() {
    return journalledEntry(
        "core", "getAllEntities", {}, [](Core::InterfaceLogger&) {},
        [] {
            std::vector<std::uint32_t> ids;
            for (const Core::Entity* entity : Core::OrmelCore::instance()->getDataBase().listEntities())
                ids.push_back(entity->getId());
            return EntityList(ids);
        });
}

std::int32_t getEntityType(std::uint32_t entity) {
    return journalledEntry(
        "core", "getEntityType", {},
        [&](Core::InterfaceLogger& journal) { journal.addUIntParameter("entity", entity, true); },
        [&] { return liveEntity(entity)->getTypeId(); });
}

String getEntityTypeString(std::uint32_t entity) {
    return journalledEntry(
        "core", "getEntityTypeString", {},
        [&](Core::InterfaceLogger& journal) { journal.addUIntParameter("entity", entity, true); },
        [&] { return String(liveEntity(entity)->getTypeName()); });
}

} // namespace Ormel::CoreI
