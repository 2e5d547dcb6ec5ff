// The scene module's searches and material replacement over its roots.

#include "Scene/Module/OrmelScene.h"
#include "Scene/Search/OccurrenceLookups.h"
#include "Scene/Search/ScenePattern.h"
#include "Scene/Traversal/MaterialReplacer.h"
#include "Scene/Tree/Occurrence.h"

#include <set>

namespace Ormel::Scene {

void OrmelScene::findByPropertyValue(const std::string& name, const std::string& pattern,
                                     const std::vector<Occurrence*>& roots, std::vector<Occurrence*>& out) {
    if (root_ == nullptr)
        return;
    const ScenePattern compiled(pattern);
    if (roots.empty()) {
        Scene::findByPropertyValue(root_, name, compiled, out);
        return;
    }
    std::set<Occurrence*> listed;
    for (Occurrence* start : roots) {
        std::vector<Occurrence*> found;
        Scene::findByPropertyValue(start, name, compiled, found);
        for (Occurrence* occurrence : found)
            if (listed.insert(occurrence).second)
                out.push_back(occurrence);
    }
}

void OrmelScene::replaceMaterial(Mtl::Material* oldMaterial, Mtl::Material* newMaterial,
                                 const std::vector<Occurrence*>& roots) {
    MaterialReplacer replacer({oldMaterial}, newMaterial);
    if (roots.empty()) {
        if (root_ != nullptr)
            replacer.run(root_);
        return;
    }
    for (Occurrence* start : roots)
        replacer.run(start);
}

} // namespace Ormel::Scene
