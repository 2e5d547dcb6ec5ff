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
    std::vector<Mesh*> given;
    std::set<const Mesh*> seen{this};
    for (Mesh* mesh : others)
        if (mesh != nullptr && seen.insert(mesh).second)
            given.push_back(mesh);

    // An editable mesh merges through its compact copy, made before anything
    // is destroyed so that a failed conversion loses nothing.
    std::vector<StaticMesh*> sources;
    auto dropCopies = [&sources, &given] {
        for (std::size_t i = 0; i < sources.size(); ++i)
            if (sources[i] != given[i])
                sources[i]->destroyIfRequested(Core::Entity::deletion);
    };
    StaticMesh* target = dynamic_cast<StaticMesh*>(this);
    const bool targetIsCopy = target == nullptr;
    try {
        if (targetIsCopy)
            target = StaticMesh::createFromTessellation(this);
        for (Mesh* mesh : given) {
            auto* compact = dynamic_cast<StaticMesh*>(mesh);
            sources.push_back(compact != nullptr ? compact : StaticMesh::createFromTessellation(mesh));
        }
    } catch (...) {
        dropCopies();
        if (targetIsCopy && target != nullptr)
            target->destroyIfRequested(Core::Entity::deletion);
        throw;
    }
    for (std::size_t i = 0; i < given.size(); ++i)
        if (sources[i] != given[i])
            given[i]->destroyIfRequested(Core::Entity::deletion);
    if (targetIsCopy)
        destroyIfRequested(Core::Entity::deletion);
    target->merge(sources);
    for (StaticMesh* source : sources)
        source->destroyIfRequested(Core::Entity::deletion);
    return target;
}

} // namespace Ormel::Polygonal
