#include "IO/Files/SceneFile.h"

#include "Core/Entities/Entity.h"
#include "Core/Exception.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Search/OccurrenceLookups.h"
#include "Scene/Selection/Selection.h"
#include "Scene/Tree/Occurrence.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

namespace Ormel::IO {

namespace {

// The occurrences selected whole, top-most only, in the order of a walk of
// the scene tree (occurrences outside the tree after them, by id), so that
// the exported tree does not depend on where objects lie in memory.
std::vector<Scene::Occurrence*> selectedInTreeOrder() {
    Scene::OrmelScene* scene = Scene::OrmelScene::instance();
    std::vector<Scene::Selectioned> entries;
    scene->getSelection().getEntries(entries);
    std::set<Scene::Occurrence*> whole;
    for (const Scene::Selectioned& entry : entries)
        if (entry.occurrence != nullptr && entry.subSelection == nullptr)
            whole.insert(entry.occurrence);
    if (whole.empty())
        return {};

    std::unordered_map<const Scene::Occurrence*, std::size_t> walkIndex;
    std::vector<Scene::Occurrence*> pending{scene->getRoot()};
    while (!pending.empty()) {
        Scene::Occurrence* node = pending.back();
        pending.pop_back();
        walkIndex.emplace(node, walkIndex.size());
        for (Scene::Occurrence* child = node->getLastChild(); child != nullptr; child = child->getPreviousSibling())
            pending.push_back(child);
    }
    std::vector<Scene::Occurrence*> selected(whole.begin(), whole.end());
    const auto orderOf = [&walkIndex](const Scene::Occurrence* occurrence) {
        const auto found = walkIndex.find(occurrence);
        return std::make_pair(found != walkIndex.end() ? found->second : walkIndex.size(), occurrence->getId());
    };
    std::sort(selected.begin(), selected.end(),
              [&orderOf](const Scene::Occurrence* a, const Scene::Occurrence* b) { return orderOf(a) < orderOf(b); });
    Scene::keepTopMostOccurrences(selected, {});
    return selected;
}

// Flat form: instances of the selected occurrences under "Selection", each
// carrying its source's world placement and effective material.
Scene::Occurrence* flatSelectionTree(const std::vector<Scene::Occurrence*>& selected) {
    auto* root = new Scene::Occurrence("Selection", nullptr);
    try {
        for (Scene::Occurrence* source : selected) {
            Scene::Occurrence* instance = Scene::Occurrence::createInstance(source, std::string());
            root->addChildUnsafe(instance);
            instance->setTransform(source->getGlobalMatrix());
            instance->setMaterial(source->getActiveMaterial());
        }
    } catch (...) {
        root->destroyIfRequested(Core::Entity::deletion);
        throw;
    }
    return root;
}

// Hierarchy form: each selected occurrence's instance under copies of its
// ancestors (one copy per ancestor, inheriting from it).
Scene::Occurrence* hierarchySelectionTree(const std::vector<Scene::Occurrence*>& selected) {
    std::map<Scene::Occurrence*, Scene::Occurrence*> copies;
    std::vector<Scene::Occurrence*> made;
    Scene::Occurrence* top = nullptr;
    try {
        for (Scene::Occurrence* source : selected) {
            Scene::Occurrence* current = Scene::Occurrence::createInstance(source, std::string());
            made.push_back(current);
            for (Scene::Occurrence* ancestor = source->getParent(); ancestor != nullptr;
                 ancestor = ancestor->getParent()) {
                Scene::Occurrence*& copy = copies[ancestor];
                if (copy == nullptr) {
                    copy = new Scene::Occurrence(static_cast<Scene::Occurrence*>(nullptr));
                    made.push_back(copy);
                    copy->setPrototype(ancestor);
                }
                copy->addChildUnsafe(current);
                current = copy;
            }
            top = current;
        }
    } catch (...) {
        // Only the parentless ones: destroying them takes their sub-trees.
        for (Scene::Occurrence* node : made)
            if (node->getParent() == nullptr)
                node->destroyIfRequested(Core::Entity::deletion);
        throw;
    }
    // Every selected occurrence lies under the scene root, so all the walks
    // end in the one copy of the root; anything else still parentless goes.
    for (Scene::Occurrence* node : made)
        if (node != top && node->getParent() == nullptr)
            node->destroyIfRequested(Core::Entity::deletion);
    return top;
}

} // namespace

void SceneFile::exportSelection(bool keepIntermediaryNodes) {
    const std::vector<Scene::Occurrence*> selected = selectedInTreeOrder();
    if (selected.empty())
        return;
    Scene::Occurrence* sceneRoot = Scene::OrmelScene::instance()->getRoot();
    if (selected.size() == 1 && selected.front() == sceneRoot) {
        exportScene(sceneRoot);
        return;
    }
    Scene::Occurrence* temporaryRoot =
        keepIntermediaryNodes ? hierarchySelectionTree(selected) : flatSelectionTree(selected);
    try {
        exportScene(temporaryRoot);
    } catch (...) {
        temporaryRoot->destroyIfRequested(Core::Entity::deletion);
        throw;
    }
    temporaryRoot->destroyIfRequested(Core::Entity::deletion);
}

} // namespace Ormel::IO
