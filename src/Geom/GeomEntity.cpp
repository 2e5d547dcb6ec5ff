#include "Geom/GeomEntity.h"

#include "Core/Entities/DestroyedDispatcher.h"
#include "Geom/ExceptionGeom.h"
#include "Geom/Matrix4.h"

#include <functional>

namespace Ormel::Geom {

bool TransformedSetLess::operator()(const GeomEntity* a, const GeomEntity* b) const {
    if (b == nullptr)
        return false;
    if (a == nullptr)
        return true;
    const std::uint32_t idA = a->getId();
    const std::uint32_t idB = b->getId();
    if (idA == 0 && idB == 0)
        return std::less<const GeomEntity*>()(a, b);
    return idA < idB;
}

GeomEntity::~GeomEntity() = default;

void GeomEntity::destroyIfRequested(const DestroyRequest& request) {
    Core::DestroyedDispatcher<GeomEntity, Core::Entity>::notifyDestroyed(this);
    Core::Entity::destroyIfRequested(request);
}

void GeomEntity::addDestroyedListener(Listener* listener) {
    Core::DestroyedDispatcher<GeomEntity, Core::Entity>::addListener(listener);
}

void GeomEntity::removeDestroyedListener(Listener* listener) {
    Core::DestroyedDispatcher<GeomEntity, Core::Entity>::removeListener(listener);
}

void GeomEntity::applyTransform(const Matrix4&, TransformedSet&) {
    throw ExceptionGeom("Matrix Transformation for this type of entity (%s) is not supported yet\n", "", "",
                        0, getTypeName().c_str());
}

void GeomEntity::debugDraw(const Point3&, const Matrix4&) {}

void applyTransform(GeomEntity* entity, const Matrix4& matrix) {
    TransformedSet transformed;
    applyTransformOnce(entity, matrix, transformed);
}

void applyTransformOnce(GeomEntity* entity, const Matrix4& matrix, TransformedSet& transformed) {
    if (entity == nullptr || !transformed.insert(entity).second)
        return;
    entity->applyTransform(matrix, transformed);
}

GeomEntity* cloneTransformed(GeomEntity* entity, const Matrix4& matrix) {
    auto* clone = dynamic_cast<GeomEntity*>(Core::cloneEntity(entity));
    if (clone == nullptr)
        throw ExceptionGeom("the clone of %s is not a geometric entity", "", "", 0,
                            entity->getTypeName().c_str());
    applyTransform(clone, matrix);
    return clone;
}

} // namespace Ormel::Geom
