// The whole tree in one call: packing a sub-tree into parallel lists, and
// building a tree back from such lists.

#include "Core/CoreI/CoreTypes.h"
#include "Core/Entities/Entity.h"
#include "Geom/GeomI/GeomConversions.h"
#include "Geom/Matrix4.h"
#include "Material/Material.h"
#include "Scene/Module/ExceptionProductStructure.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/PackedTree/PackedTreeData.h"
#include "Scene/PackedTree/PackedTreeHelper.h"
#include "Scene/SceneI/Impl.h"
#include "Scene/Search/OccurrenceLookups.h"
#include "Scene/Tree/Occurrence.h"

namespace Ormel::SceneI::Impl {

using Scene::Occurrence;

namespace {

// Interface codes: False 0, True 1, Inherited 2.
std::int32_t packedVisibleToInterface(Core::InheritableBool visible) {
    switch (visible.code) {
    case Core::InheritableBool::True:
        return 1;
    case Core::InheritableBool::False:
        return 0;
    default:
        return 2;
    }
}

Core::InheritableBool packedVisibleToEngine(std::int32_t visible) {
    switch (visible) {
    case 0:
        return Core::InheritableBool::False;
    case 1:
        return Core::InheritableBool::True;
    default:
        return Core::InheritableBool::Inherited;
    }
}

bool packedEntryIsAtOrAbove(const Occurrence* ancestor, const Occurrence* node) {
    for (const Occurrence* current = node; current != nullptr; current = current->getParent())
        if (current == ancestor)
            return true;
    return false;
}

// What the scene build does not check itself: the visibility codes, the
// material identifiers, and the entries that would be used after the
// target's former sub-tree is destroyed or would make a cycle.
void checkPackedTreeEntries(const PackedTree& tree, Occurrence* target, Occurrence* root) {
    const std::size_t count = tree.occurrences.size();
    for (std::size_t i = 0; i < tree.visibles.size(); ++i)
        if (tree.visibles[i] < 0 || tree.visibles[i] > 2)
            throw ExceptionProductStructure("Invalid packed tree: visibility %d of entry %d is not 0, 1 or 2",
                                            "", "", 0, tree.visibles[i], static_cast<int>(i));
    for (std::size_t i = 0; i < tree.materials.size(); ++i)
        if (tree.materials[i] != 0 &&
            dynamic_cast<Mtl::Material*>(Core::getEntity(tree.materials[i])) == nullptr)
            throw ExceptionProductStructure("Invalid packed tree: %u of entry %d is not a material", "", "",
                                            0, tree.materials[i], static_cast<int>(i));
    for (std::size_t i = 0; i < count; ++i) {
        const Occurrence* occurrence = Scene::getOccurrence(tree.occurrences[i]);
        // The target's children are destroyed before the entries are read.
        if (occurrence != nullptr && target != nullptr && occurrence != target &&
            packedEntryIsAtOrAbove(target, occurrence))
            throw ExceptionProductStructure(
                "Invalid packed tree: occurrence %u of entry %d lies in the sub-tree that the tree replaces",
                "", "", 0, tree.occurrences[i], static_cast<int>(i));
    }
    // Appended under the root afterwards: the root itself or one of its
    // ancestors would make a cycle.
    if (target == nullptr && root != nullptr && count > 0) {
        const Occurrence* top = Scene::getOccurrence(tree.occurrences[0]);
        if (top != nullptr && packedEntryIsAtOrAbove(top, root))
            throw ExceptionProductStructure(
                "Invalid packed tree: entry 0 (%u) is the root or one of its ancestors", "", "", 0,
                tree.occurrences[0]);
    }
}

// The top of a tree built without a target becomes the root's last child.
void attachPackedTop(Occurrence* top, Occurrence* root) {
    if (top->getParent() != nullptr)
        top->setParent(root);
    else
        root->addChildUnsafe(top);
}

} // namespace

PackedTree getCompleteTree(std::uint32_t root, std::int32_t visibilityMode) {
    Occurrence* start = Scene::getOccurrence(root);
    if (start == nullptr)
        start = Scene::OrmelScene::instance()->getRoot();
    Scene::PackedTreeData data;
    {
        Scene::PackedTreeHelper helper(visibilityMode == 1);
        helper.traverse(start);
        data = std::move(helper.getData());
    }
    const std::size_t count = data.size();
    PackedTree tree;
    tree.occurrences.allocate(count);
    tree.parents.allocate(count);
    tree.names.allocate(count);
    tree.visibles.allocate(count);
    tree.materials.allocate(count);
    tree.transformIndices.allocate(count);
    tree.customProperties.allocate(count);
    for (std::size_t i = 0; i < count; ++i) {
        tree.occurrences[i] = data.occurrences[i] != nullptr ? data.occurrences[i]->getId() : 0u;
        tree.parents[i] = data.parents[i];
        tree.names[i] = CoreI::String(data.names[i]);
        tree.visibles[i] = packedVisibleToInterface(data.visibles[i]);
        tree.materials[i] = data.materials[i] != nullptr ? data.materials[i]->getId() : 0u;
        tree.transformIndices[i] = data.transformIndices[i];
        const auto& properties = data.customProperties[i];
        tree.customProperties[i].allocate(properties.size());
        for (std::size_t p = 0; p < properties.size(); ++p)
            tree.customProperties[i][p] =
                CoreI::StringPair(CoreI::String(properties[p].first), CoreI::String(properties[p].second));
    }
    tree.transformMatrices = GeomI::toMatrix4List(data.transformMatrices);
    return tree;
}

CoreI::List<std::uint32_t> createCompleteTree(const PackedTree& tree, std::uint32_t root, bool replaceRoot) {
    Occurrence* rootOccurrence = Scene::getOccurrence(root);
    Occurrence* target = replaceRoot ? rootOccurrence : nullptr;
    checkPackedTreeEntries(tree, target, rootOccurrence);

    Scene::PackedTreeData data;
    const std::size_t count = tree.occurrences.size();
    data.occurrences.reserve(count);
    for (const std::uint32_t id : tree.occurrences)
        data.occurrences.push_back(Scene::getOccurrence(id));
    data.parents.assign(tree.parents.begin(), tree.parents.end());
    for (const CoreI::String& name : tree.names)
        data.names.push_back(name.str());
    for (const std::int32_t visible : tree.visibles)
        data.visibles.push_back(packedVisibleToEngine(visible));
    for (const std::uint32_t id : tree.materials)
        data.materials.push_back(dynamic_cast<Mtl::Material*>(Core::getEntity(id)));
    data.transformIndices.assign(tree.transformIndices.begin(), tree.transformIndices.end());
    data.transformMatrices = GeomI::toMatrixVector(tree.transformMatrices);
    // The scene build checks the lists' lengths against each other; custom
    // properties given or not, every entry has its (possibly empty) list.
    data.customProperties.resize(tree.customProperties.size() == 0 ? count : tree.customProperties.size());
    for (std::size_t i = 0; i < tree.customProperties.size(); ++i)
        for (const CoreI::StringPair& pair : tree.customProperties[i])
            data.customProperties[i].emplace_back(pair.key.str(), pair.value.str());

    data.buildOccurrences(target);
    if (!replaceRoot && rootOccurrence != nullptr && !data.occurrences.empty() &&
        data.occurrences[0] != nullptr)
        attachPackedTop(data.occurrences[0], rootOccurrence);

    CoreI::List<std::uint32_t> ids;
    ids.allocate(data.occurrences.size());
    for (std::size_t i = 0; i < data.occurrences.size(); ++i)
        ids[i] = data.occurrences[i] != nullptr ? data.occurrences[i]->getId() : 0u;
    return ids;
}

} // namespace Ormel::SceneI::Impl
