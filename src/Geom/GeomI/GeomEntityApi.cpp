#include "Core/CoreI/ApiEntry.h"
#include "Core/Entities/Entity.h"
#include "Geom/AABB.h"
#include "Geom/GeomEntity.h"
#include "Geom/GeomI/GeomApi.h"
#include "Geom/GeomI/GeomJournal.h"

namespace Ormel::GeomI {

namespace {

Geom::GeomEntity* geomEntity(std::uint32_t id) {
    auto* entity = dynamic_cast<Geom::GeomEntity*>(Core::getEntity(id));
    if (entity == nullptr)
        throw Ormel::Exception("Invalid GeomEntity", "", "", 0);
    return entity;
}

} // namespace

AABB getEntityAABB(std::uint32_t entity) {
    return CoreI::journalledEntry(
        "geom", "getEntityAABB", {},
        [&](Core::InterfaceLogger& journal) { recordEntity(journal, "entity", entity); },
        [&] { return toInterface(geomEntity(entity)->getAABB()); });
}

void applyTransform(std::uint32_t entity, const Matrix4& matrix) {
    CoreI::journalledEntry(
        "geom", "applyTransform", {},
        [&](Core::InterfaceLogger& journal) {
            recordEntity(journal, "entity", entity);
            recordMatrix(journal, "matrix", matrix);
        },
        [&] { Geom::applyTransform(geomEntity(entity), toEngine(matrix)); });
}

void drawDebug(std::uint32_t entity) {
    CoreI::journalledEntry(
        "geom", "drawDebug", {},
        [&](Core::InterfaceLogger& journal) { recordEntity(journal, "entity", entity); },
        [&] { geomEntity(entity)->debugDraw(Geom::Point3(1, 1, 1), Geom::Matrix4()); });
}

} // namespace Ormel::GeomI
