#include "CAD/Entities/CADEntity.h"

#include "CAD/Module/OrmelCAD.h"
#include "CAD/Module/TypeCodes.h"

#include <set>

namespace Ormel::CAD {

CADEntity::CADEntity() = default;

CADEntity::CADEntity(Unregistered unregistered) : Geom::GeomEntity(unregistered) {}

CADEntity::~CADEntity() {
    if (loadCheckPending_)
        OrmelCAD::instance()->forgetLoadCheck(this);
}

void CADEntity::requestLoadCheck() {
    OrmelCAD::instance()->addLoadCheck(this);
}

std::string CADEntity::describe() const {
    return getTypeName() + " " + std::to_string(getId());
}

void CADEntity::destroyIfRequested(const DestroyRequest& request) {
    Core::DestroyedDispatcher<CADEntity, Core::Entity>::notifyDestroyed(this);
    detachAll(request);
    Geom::GeomEntity::destroyIfRequested(request);
}

ORMEL_CAD_IDENTITY_ONLY(CADEntity, Geom::GeomEntity, TypeCode::CADEntity, "CADEntity")

Geom::AABB CADEntity::computeAABB() const {
    Geom::AABB box;
    for (CADEntity* entity : getReferencedEntities())
        if (entity != nullptr)
            box.add(entity->computeAABB());
    return box;
}

std::vector<CADEntity*> CADEntity::getReferencers() const {
    return {};
}

std::vector<CADEntity*> CADEntity::getReferencedEntities() const {
    return {};
}

void CADEntity::removeReferencer(CADEntity*) {}

void CADEntity::referencedEntityDetached(CADEntity*, bool) {}

void CADEntity::resetDestroyState() {
    destroying_ = false;
    preventDestroyCount_.store(0);
}

void CADEntity::removeReferencerAndRelease(CADEntity* referencer, bool release) {
    if (referencer != nullptr)
        referencer->referencedEntityDetached(this, release);
    removeReferencer(referencer);
    if (getReferencers().empty() && release && getPreventDestroyCount() == 0) {
        destroyIfRequested(destroyAll);
        return;
    }
    if (referencer != nullptr && referencer->getId() != 0)
        markModified();
}

void CADEntity::detachAll(const DestroyRequest& request) {
    destroying_ = true;
    if (request.detach) {
        for (CADEntity* referencer : getReferencers())
            if (referencer != nullptr && !referencer->isDestroying())
                removeReferencerAndRelease(referencer, false);
        for (CADEntity* referenced : getReferencedEntities())
            if (referenced != nullptr && !referenced->isDestroying())
                referenced->removeReferencerAndRelease(this, request.detach);
    }
    if (!request.deleteObject)
        destroying_ = false;
}

bool CADEntity::reaches(const CADEntity* start, const CADEntity* target) {
    std::set<const CADEntity*> seen;
    std::vector<const CADEntity*> stack{start};
    while (!stack.empty()) {
        const CADEntity* entity = stack.back();
        stack.pop_back();
        if (entity == nullptr || !seen.insert(entity).second)
            continue;
        if (entity == target)
            return true;
        for (const CADEntity* next : entity->getReferencedEntities())
            stack.push_back(next);
    }
    return false;
}

void destroyEntity(CADEntity* entity) {
    if (entity != nullptr)
        entity->destroyIfRequested(destroyAll);
}

} // namespace Ormel::CAD
