#include "Polygonal/StaticMesh/MaterialRangeReferences.h"

#include "Material/Material.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Polygonal/StaticMesh/StaticMeshHolders.h"

namespace Ormel::Polygonal {

MaterialRangeReferences& MaterialRangeReferences::instance() {
    // Never destroyed: meshes may outlive any static destruction order.
    static MaterialRangeReferences* references = new MaterialRangeReferences;
    return *references;
}

MaterialRangeReferences::MaterialRangeReferences() {
    Core::DestroyedDispatcher<Mtl::Material, Core::Entity>::addListener(this);
}

void MaterialRangeReferences::addMesh(StaticMesh* mesh) {
    Core::ThreadLock lock(mutex_);
    meshes_.insert(mesh);
}

void MaterialRangeReferences::removeMesh(StaticMesh* mesh) {
    Core::ThreadLock lock(mutex_);
    meshes_.erase(mesh);
}

void MaterialRangeReferences::entityDestroyed(Core::Entity* entity) {
    Mtl::Material* material = static_cast<Mtl::Material*>(entity);
    Core::ThreadLock lock(mutex_);
    for (StaticMesh* mesh : meshes_)
        for (const auto& range : mesh->getDressedPolys())
            if (range->material == material)
                range->storeMaterial(nullptr);
}

} // namespace Ormel::Polygonal
