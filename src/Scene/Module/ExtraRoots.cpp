#include "Scene/Module/OrmelScene.h"

#include "Scene/Octree/OctreeUtilManager.h"
#include "Scene/Tree/Occurrence.h"

namespace Ormel::Scene {

void OrmelScene::addExtraRoot(Occurrence* occurrence) {
    if (occurrence == nullptr)
        return;
    {
        Core::ThreadLock lock(extraRootsLock_);
        if (!extraRoots_.insert(occurrence).second)
            return;
    }
    if (OctreeUtilManager* manager = OctreeUtilManager::existingInstance())
        manager->addLocalizable(occurrence->getLocalizable());
}

bool OrmelScene::isExtraRoot(const Occurrence* occurrence) const {
    Core::ThreadLock lock(extraRootsLock_);
    return extraRoots_.count(const_cast<Occurrence*>(occurrence)) != 0;
}

} // namespace Ormel::Scene
