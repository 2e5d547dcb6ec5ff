#include "Scene/Editing/TreeRestructuring.h"

#include "Core/Events/Progress.h"
#include "Core/Exception.h"
#include "Scene/Components/Part.h"
#include "Scene/Destroyers/OccurrencesDestroyer.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Search/OccurrenceLookups.h"
#include "Scene/Tree/Occurrence.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace Ormel::Scene {

namespace {

bool holdsPart(const Occurrence* occurrence) {
    return occurrence->hasComponent(TypeCode::Part, true);
}

Part* partOf(const Occurrence* occurrence) {
    return dynamic_cast<Part*>(occurrence->getComponent(TypeCode::Part, true));
}

Core::InheritableBool visibleValue(bool visible) {
    return visible ? Core::InheritableBool::True : Core::InheritableBool::False;
}

// The material an occurrence shows: its own or inherited value, else its
// parents' active material.
Mtl::Material* shownMaterial(const Occurrence* occurrence) {
    return occurrence->getActiveMaterial();
}

} // namespace

MergeHiddenPartsMode toMergeHiddenPartsMode(std::int32_t value) {
    if (value == 1 || value == 2)
        return static_cast<MergeHiddenPartsMode>(value);
    return MergeHiddenPartsMode::Destroy;
}

void moveOccurrence(Occurrence* occurrence, Occurrence* newParent, Occurrence* sibling) {
    // The tree's own refusal, before the transform changes.
    bool cycle = occurrence == newParent;
    for (const Occurrence* node = newParent; node != nullptr && !cycle; node = node->getParent())
        cycle = node == occurrence;
    if (cycle)
        throw ExceptionCore("Cannot add occurrence %u under its own descendant %u", "", "", 0,
                            occurrence->getId(), newParent->getId());
    OrmelScene* scene = OrmelScene::instance();
    scene->notifyBeforeOccurrenceMoved(occurrence, newParent, sibling);
    const Geom::Matrix4 parentInverse = newParent->getGlobalMatrix().inverse();
    occurrence->freezeInstanceTransforms();
    occurrence->setTransform(parentInverse * occurrence->getGlobalMatrix());
    const bool inherits = occurrence->getVisible() == Core::InheritableBool::Inherited;
    if (inherits) {
        const bool visibleNow = occurrence->getGlobalVisibility();
        if (newParent->getGlobalVisibility() != visibleNow)
            occurrence->setVisible(visibleValue(visibleNow));
    }
    // The material shown must not change with the new parents either.
    Mtl::Material* shown = occurrence->getActiveMaterial();
    newParent->addChildUnsafe(occurrence, sibling);
    if (shown != nullptr && occurrence->getActiveMaterial() != shown)
        occurrence->setMaterial(shown);
    scene->notifyAfterOccurrenceMoved(occurrence, newParent, sibling);
}

Occurrence* compress(Occurrence* occurrence) {
    // An explicit work list: a chain of any depth is compressed without
    // exhausting the stack. Each frame's children are done before itself.
    struct CompressFrame {
        Occurrence* occurrence;
        bool expanded;
    };
    Core::Progress progress(2, "");
    std::vector<CompressFrame> pending{{occurrence, false}};
    Occurrence* result = occurrence;
    while (!pending.empty()) {
        CompressFrame& frame = pending.back();
        if (!frame.expanded) {
            frame.expanded = true;
            std::vector<Occurrence*> children = frame.occurrence->getChildren();
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                pending.push_back({*it, false});
            continue;
        }
        Occurrence* node = frame.occurrence;
        pending.pop_back();
        Occurrence* parent = node->getParent();
        Occurrence* taken = node;
        if (node->getChildCount() <= 1 && parent != nullptr && !node->hasComponent(TypeCode::Part, true) &&
            !node->hasComponent(TypeCode::LightComponent, true) &&
            !node->hasComponent(TypeCode::AnimationComponent, true)) {
            Occurrence* child = node->getFirstChild();
            // The move keeps the child's global visibility (the nearest
            // explicit value counts, so forcing the assembly's value onto
            // the child would change what it shows).
            if (child != nullptr)
                moveOccurrence(child, parent, nullptr);
            node->detachBranchFromPrototypes(true);
            node->destroyIfRequested(Core::Entity::deletion);
            taken = child;
        }
        if (node == occurrence)
            result = taken;
    }
    progress.advance(2);
    return result;
}

void rake(Occurrence* root, bool keepInstances) {
    std::vector<Occurrence*> parts = findWithComponent(root, TypeCode::Part, false);
    std::set<Occurrence*, Core::EntityIdLess> emptied;
    std::vector<Occurrence*> toDestroy;
    auto collect = [&emptied, &toDestroy](Occurrence* node) {
        if (!holdsPart(node) && emptied.insert(node).second)
            toDestroy.push_back(node);
    };
    const bool rootVisible = root->getGlobalVisibility();
    for (Occurrence* part : parts) {
        Occurrence* former = part->getParent();
        if (former == root)
            continue;
        if (rootVisible && !part->getGlobalVisibility() && part->getVisible() != Core::InheritableBool::False)
            part->setVisible(Core::InheritableBool::False);
        Mtl::Material* shown = shownMaterial(part);
        if (shownMaterial(root) != shown)
            part->setMaterial(shown);
        if (!keepInstances)
            part->detachBranchFromPrototypes(true);
        moveOccurrence(part, root, nullptr);
        for (Occurrence* node = former; node != nullptr && node != root; node = node->getParent())
            collect(node);
    }
    for (Occurrence* child : root->getChildren())
        collect(child);
    OccurrencesDestroyer destroyer(toDestroy);
    destroyer.run();
}

bool hasOnlyPartLeafChildren(const Occurrence* occurrence) {
    for (Occurrence* child = occurrence->getFirstChild(); child != nullptr; child = child->getNextSibling())
        if (!holdsPart(child) || child->getChildCount() > 0)
            return false;
    return true;
}

void mergeChildParts(Occurrence* occurrence, MergeHiddenPartsMode mode, bool collapseSingleChild) {
    occurrence->makeSubTreeUnique(true);
    std::map<std::pair<int, std::int32_t>, std::vector<Occurrence*>> groups;
    std::vector<Occurrence*> kept;
    std::vector<Occurrence*> toDestroy;
    for (Occurrence* child : occurrence->getChildren()) {
        Part* part = partOf(child);
        if (part == nullptr)
            continue;
        if (Mtl::Material* material = shownMaterial(child))
            part->setShapesMaterial(material);
        Shape* active = part->getActiveShape();
        const std::int32_t kind = active != nullptr ? active->getTypeId() : 0;
        int visible = child->getGlobalVisibility() ? 1 : 0;
        bool grouped = true;
        if (visible == 0) {
            if (mode == MergeHiddenPartsMode::MakeVisible) {
                child->setVisible(Core::InheritableBool::True);
                visible = 1;
            } else if (mode == MergeHiddenPartsMode::Destroy) {
                grouped = false;
            }
        }
        if (grouped)
            groups[{visible, kind}].push_back(child);
        (child->getChildCount() > 0 ? kept : toDestroy).push_back(child);
    }
    for (const auto& [key, members] : groups) {
        auto* merged = new Occurrence(members.front()->getName(), nullptr);
        merged->setVisible(visibleValue(key.first == 1));
        Part* target = createPart(merged);
        std::vector<Part*> sources;
        std::vector<Geom::Matrix4> placements;
        for (Occurrence* member : members) {
            sources.push_back(partOf(member));
            placements.push_back(member->getTransform());
        }
        target->merge(sources, placements);
        occurrence->addChildUnsafe(merged);
    }
    OccurrencesDestroyer destroyer(toDestroy);
    destroyer.run();
    for (Occurrence* member : kept)
        if (Part* part = partOf(member))
            part->destroyIfRequested(Core::Entity::deletion);
    if (!collapseSingleChild || occurrence->getChildCount() != 1)
        return;
    Occurrence* child = occurrence->getFirstChild();
    if (child->getChildCount() != 0)
        return;
    if (Part* part = partOf(child)) {
        Part* target = partOf(occurrence);
        if (target == nullptr)
            target = createPart(occurrence);
        target->merge({part}, {child->getTransform()});
    }
    child->destroyIfRequested(Core::Entity::deletion);
}

void transferMaterialsToParts(Occurrence* occurrence) {
    std::vector<std::pair<Occurrence*, Mtl::Material*>> pending{{occurrence, nullptr}};
    std::vector<Occurrence*> order;
    while (!pending.empty()) {
        auto [node, carried] = pending.back();
        pending.pop_back();
        order.push_back(node);
        if (node->getMaterial() != nullptr)
            carried = node->getMaterial();
        if (holdsPart(node))
            node->setMaterial(carried);
        std::vector<Occurrence*> children = node->getChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.emplace_back(*it, carried);
    }
    // Children first: reverse pre-order.
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (!holdsPart(*it))
            (*it)->setMaterial(nullptr);
}

} // namespace Ormel::Scene
