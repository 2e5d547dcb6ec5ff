#include "Scene/PackedTree/PackedTreeData.h"

#include "Core/Entities/PropertyHandle.h"
#include "Core/Entities/PropertyKinds.h"
#include "Scene/Components/Component.h"
#include "Scene/Module/ExceptionProductStructure.h"
#include "Scene/Tree/Occurrence.h"

#include <map>

namespace Ormel::Scene {

namespace {

// `ancestor` is `occurrence` or lies on its parent chain.
bool packedIsAtOrAbove(const Occurrence* ancestor, const Occurrence* occurrence) {
    for (const Occurrence* node = occurrence; node != nullptr; node = node->getParent())
        if (node == ancestor)
            return true;
    return false;
}

[[noreturn]] void rejectPackedTree(const char* reason) {
    throw ExceptionProductStructure("Invalid packed tree: %s", "", "", 0, reason);
}

void emptyReusedRoot(Occurrence* reuseRoot) {
    while (Occurrence* child = reuseRoot->getFirstChild())
        child->destroyIfRequested(Core::Entity::deletion);
    reuseRoot->setPrototype(nullptr);
    while (Component* component = reuseRoot->getFirstComponent())
        component->destroyIfRequested(Core::Entity::deletion);
}

// `source` (an existing entry without a parent) hands its children, its
// effective values and components over to `reuseRoot`.
void takeOverPackedSource(Occurrence* source, Occurrence* reuseRoot) {
    while (Occurrence* child = source->getFirstChild())
        reuseRoot->addChildUnsafe(child);
    reuseRoot->setMaterial(source->getMaterial());
    reuseRoot->setTransform(source->getTransform());
    reuseRoot->setVisible(source->getVisible());
    // One per type, the nearest on the prototype chain: an occurrence holds
    // a single component of each type.
    for (const auto& [type, component] : source->getComponentsByType(true))
        component->setOccurrence(reuseRoot);
}

} // namespace

PackedTreeData::PackedTreeData() : transformMatrices{Geom::Matrix4()} {}

std::int32_t PackedTreeData::addEntry(Occurrence* occurrence, std::int32_t parent, Core::InheritableBool visible,
                                      Mtl::Material* material, const Geom::Matrix4& transform,
                                      CustomProperties properties) {
    const auto index = static_cast<std::int32_t>(occurrences.size());
    occurrences.push_back(occurrence);
    parents.push_back(parent);
    names.push_back(occurrence != nullptr ? occurrence->getDisplayName() : std::string());
    visibles.push_back(visible);
    materials.push_back(material);
    if (transform.isIdentity()) {
        transformIndices.push_back(0);
    } else {
        transformIndices.push_back(static_cast<std::int32_t>(transformMatrices.size()));
        transformMatrices.push_back(transform);
    }
    customProperties.push_back(std::move(properties));
    return index;
}

void PackedTreeData::checkBuildable(Occurrence* reuseRoot, const std::vector<bool>& rebuilt) const {
    const std::size_t count = occurrences.size();
    if (parents.size() != count || names.size() != count || visibles.size() != count ||
        materials.size() != count || transformIndices.size() != count || customProperties.size() != count)
        rejectPackedTree("the lists have different lengths");
    bool topSeen = false;
    for (std::size_t i = 0; i < count; ++i) {
        // A parent must come before its child: a later one would leave the
        // child without an owner.
        const std::int32_t parent = parents[i];
        if (parent >= 0 && static_cast<std::size_t>(parent) >= i)
            throw ExceptionProductStructure(
                "invalid value in parent array or random access vectors has not been created", "", "", 0);
        if (!rebuilt[i]) {
            // An existing occurrence without a parent entry gives its
            // children to the reused root: one above that root would make a
            // cycle.
            if (parent < 0 && reuseRoot != nullptr && packedIsAtOrAbove(occurrences[i], reuseRoot))
                rejectPackedTree("an existing occurrence lies above the reused root");
            if (parent < 0 && reuseRoot != nullptr) {
                if (topSeen)
                    rejectPackedTree("more than one top entry");
                topSeen = true;
            }
            continue;
        }
        if (parent < 0) {
            // A second new entry without a parent would be owned by nobody.
            if (topSeen)
                rejectPackedTree("more than one top entry");
            topSeen = true;
        }
        if (transformIndices[i] < 0)
            throw ExceptionProductStructure("invalid matrix index", "", "", 0);
        if (static_cast<std::size_t>(transformIndices[i]) >= transformMatrices.size())
            throw ExceptionProductStructure("invalid matrix index or random access vectors has not been created", "",
                                            "", 0);
        if (visibles[i].code > Core::InheritableBool::Inherited)
            rejectPackedTree("invalid visibility");
    }
}

Occurrence* PackedTreeData::buildOccurrences(Occurrence* reuseRoot) {
    // The reused root and its former sub-tree are destroyed and rebuilt: an
    // entry naming one of them (a table packed from that root) describes a
    // new occurrence.
    std::vector<bool> rebuilt(occurrences.size());
    for (std::size_t i = 0; i < occurrences.size(); ++i)
        rebuilt[i] = occurrences[i] == nullptr ||
                     (reuseRoot != nullptr && packedIsAtOrAbove(reuseRoot, occurrences[i]));
    checkBuildable(reuseRoot, rebuilt);

    std::vector<Occurrence*> entries = std::move(occurrences);
    occurrences.clear();
    if (reuseRoot != nullptr)
        emptyReusedRoot(reuseRoot);

    Occurrence* top = nullptr;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Occurrence* parent = parents[i] >= 0 ? entries[static_cast<std::size_t>(parents[i])] : nullptr;
        if (!rebuilt[i]) {
            if (parent == nullptr && reuseRoot != nullptr) {
                takeOverPackedSource(entries[i], reuseRoot);
                entries[i] = reuseRoot;
                top = reuseRoot;
            }
            continue;
        }
        Occurrence* occurrence =
            (reuseRoot != nullptr && parent == nullptr) ? reuseRoot : new Occurrence(std::string(), nullptr);
        occurrence->setName(names[i]);
        occurrence->setTransform(transformMatrices[static_cast<std::size_t>(transformIndices[i])]);
        occurrence->setMaterial(materials[i]);
        occurrence->setVisible(visibles[i]);
        // Custom properties are part of the table: they are built too.
        for (const auto& [name, value] : customProperties[i]) {
            Core::PropertyHandle handle = occurrence->findUserProperty(name);
            if (!handle.isBound())
                handle = occurrence->addUserProperty(name, Core::StringProperty::typeCode);
            handle.setValueAsString(Core::StringProperty::toString(value), true, true);
        }
        if (parent != nullptr)
            parent->addChildUnsafe(occurrence);
        else
            top = occurrence;
        entries[i] = occurrence;
    }
    occurrences = std::move(entries);
    return reuseRoot != nullptr ? reuseRoot : top;
}

} // namespace Ormel::Scene
