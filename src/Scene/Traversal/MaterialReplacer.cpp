#include "Scene/Traversal/MaterialReplacer.h"

#include "Scene/Module/OrmelScene.h"
#include "Scene/Tree/Occurrence.h"

#include <algorithm>

namespace Ormel::Scene {

MaterialReplacer::MaterialReplacer(std::set<Mtl::Material*> replaced, Mtl::Material* replacement)
    : replaced_(std::move(replaced)), replacement_(replacement) {}

bool MaterialReplacer::onEnterOccurrence(Occurrence* occurrence) {
    for (Occurrence* node = occurrence; node != nullptr; node = node->getPrototype())
        if (node->isMaterialSet()) {
            if (replaced_.count(node->getMaterial()) != 0)
                holders_.push_back(node);
            break;
        }
    return true;
}

void MaterialReplacer::run(Occurrence* start) {
    holders_.clear();
    traverse(start);
    SceneWriteLock lock;
    std::vector<Occurrence*> seen;
    for (Occurrence* holder : holders_) {
        if (std::find(seen.begin(), seen.end(), holder) != seen.end())
            continue;
        seen.push_back(holder);
        holder->setMaterial(replacement_);
    }
}

} // namespace Ormel::Scene
