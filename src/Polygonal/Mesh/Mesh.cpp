#include "Polygonal/Mesh/Mesh.h"

#include "Polygonal/Module/DestroyedDispatch.h"
#include "Core/Exception.h"
#include "Core/OrmelCore.h"

namespace Ormel::Polygonal {

Mesh::~Mesh() = default;

void Mesh::destroyIfRequested(const DestroyRequest& request) {
    Core::DestroyedDispatcher<Mesh, Core::Entity>::notifyDestroyed(this);
    if (request.deleteObject)
        detachAll();
    if (request.detach)
        emitNotification(Notification::Destroyed);
    GeomEntity::destroyIfRequested(request);
}

ORMEL_DESTROYED_LISTENERS(Mesh)

std::vector<std::int32_t> Mesh::getAttributeTypes() const {
    return {TypeCode::NormalAttribute,   TypeCode::TextureCoordinatesAttribute, TypeCode::TangentAttribute,
            TypeCode::BinormalAttribute, TypeCode::ColoredPatchAttribute,       TypeCode::CADPatchAttribute};
}

void Mesh::notifyChanged() {
    if (Core::OrmelCore::instance()->isResetting())
        return;
    emitNotification(Notification::Changed);
}

void Mesh::emitNotification(Notification::Kind kind) {
    sendMessage(new Notification(kind));
}

Mesh* Mesh::mergeMeshes(const std::vector<Mesh*>&) {
    throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
}

} // namespace Ormel::Polygonal
