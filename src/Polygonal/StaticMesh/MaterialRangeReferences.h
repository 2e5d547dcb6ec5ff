#pragma once
// Keeps the material ranges of static meshes from pointing at a deleted
// material: every live static mesh is known here, and when a material is
// destroyed (deleted, or swept by a session reset) each range that used it
// drops it, so that a later save writes no id of a gone entity.

#include "Core/Entities/DestroyedDispatcher.h"
#include "Core/Entities/Entity.h"
#include "Core/Threads/Mutex.h"

#include <unordered_set>

namespace Ormel::Polygonal {

class StaticMesh;

class MaterialRangeReferences : private Core::DestroyedListener<Core::Entity> {
public:
    // The one instance, listening to material destructions from its first use
    // on, for the life of the process.
    static MaterialRangeReferences& instance();

    void addMesh(StaticMesh* mesh);
    void removeMesh(StaticMesh* mesh);

private:
    MaterialRangeReferences();
    void entityDestroyed(Core::Entity* material) override;

    Core::Mutex mutex_;
    std::unordered_set<StaticMesh*> meshes_;
};

} // namespace Ormel::Polygonal
