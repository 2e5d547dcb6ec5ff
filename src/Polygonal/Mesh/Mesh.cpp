#include "Polygonal/Mesh/Mesh.h"

#include "Polygonal/Module/DestroyedDispatch.h"
#include "Core/Exception.h"
#include "Core/OrmelCore.h"
#include "Polygonal/StaticMesh/StaticMesh.h"

#include <set>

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

Mesh* Mesh::mergeMeshes(const std::vector<Mesh*>& others) {
    // Each given mesh is taken (and destroyed) once: the target itself and
    // repeated entries are skipped.
    std::vector<StaticMesh*> sources;
    std::set<const Mesh*> seen{this};
    auto* target = dynamic_cast<StaticMesh*>(this);
    bool allStatic = target != nullptr;
    for (Mesh* mesh : others) {
        if (mesh == nullptr || !seen.insert(mesh).second)
            continue;
        sources.push_back(dynamic_cast<StaticMesh*>(mesh));
        allStatic = allStatic && sources.back() != nullptr;
    }
    // The editable form merges through its compact copy, which is made by
    // the conversion to the compact form; until that conversion exists such
    // a merge is refused before anything is changed.
    if (!allStatic)
        throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
    target->merge(sources);
    for (StaticMesh* source : sources)
        source->destroyIfRequested(Core::Entity::deletion);
    return target;
}

} // namespace Ormel::Polygonal
