#include "Scene/Merging/PartsMerger.h"

#include "Core/Events/Progress.h"
#include "Scene/Components/Part.h"
#include "Scene/Destroyers/OccurrencesDestroyer.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Search/OccurrenceLookups.h"
#include "Scene/Selection/Selection.h"
#include "Scene/Tree/Occurrence.h"

#include <map>
#include <set>
#include <tuple>

namespace Ormel::Scene {

namespace {

// Groups in the order of ids, not addresses: results and the ids reused
// stay the same from run to run.
struct MergeGroupKey {
    Mtl::Material* material;
    bool visible;
    Occurrence* animationOwner;
    std::int32_t shapeKind;

    bool operator<(const MergeGroupKey& other) const {
        Core::EntityIdLess less;
        if (less(material, other.material) || less(other.material, material))
            return less(material, other.material);
        if (visible != other.visible)
            return visible < other.visible;
        if (less(animationOwner, other.animationOwner) || less(other.animationOwner, animationOwner))
            return less(animationOwner, other.animationOwner);
        return shapeKind < other.shapeKind;
    }
};

Occurrence* nearestAnimationOwner(Occurrence* occurrence) {
    for (Occurrence* node = occurrence; node != nullptr; node = node->getParent())
        if (node->hasComponent(TypeCode::AnimationComponent, true))
            return node;
    return nullptr;
}

Part* mergedPartOf(const Occurrence* occurrence) {
    return dynamic_cast<Part*>(occurrence->getComponent(TypeCode::Part, true));
}

Core::InheritableBool visibleValueOf(bool visible) {
    return visible ? Core::InheritableBool::True : Core::InheritableBool::False;
}

} // namespace

PartsMerger::PartsMerger(const std::vector<Occurrence*>& partOccurrences, bool byMaterial, bool mergeWithoutMaterial,
                         MergeHiddenPartsMode hiddenPartsMode)
    : byMaterial_(byMaterial),
      mergeWithoutMaterial_(mergeWithoutMaterial),
      hiddenPartsMode_(hiddenPartsMode),
      partOccurrences_(partOccurrences) {
    run();
}

void PartsMerger::run() {
    Core::Progress progress(2, "");
    std::map<MergeGroupKey, std::vector<Occurrence*>> groups;
    std::vector<Occurrence*> toDestroy;
    {
        Core::Progress grouping(static_cast<std::int32_t>(partOccurrences_.size()) * 2, "");
        for (Occurrence* occurrence : partOccurrences_) {
            if (occurrence->hasComponent(TypeCode::Part, true))
                occurrence->detachBranchFromPrototypes(true);
            grouping.advance();
        }
        for (Occurrence* occurrence : partOccurrences_) {
            grouping.advance();
            Part* part = mergedPartOf(occurrence);
            Shape* active = part != nullptr ? part->getActiveShape() : nullptr;
            if (active == nullptr)
                continue;
            bool visible = occurrence->getGlobalVisibility();
            if (!visible) {
                if (hiddenPartsMode_ == MergeHiddenPartsMode::Destroy) {
                    toDestroy.push_back(occurrence);
                    continue;
                }
                if (hiddenPartsMode_ == MergeHiddenPartsMode::MakeVisible) {
                    occurrence->setVisible(Core::InheritableBool::True);
                    visible = true;
                }
            }
            Mtl::Material* material = nullptr;
            if (byMaterial_) {
                material = occurrence->getActiveMaterial();
                if (material == nullptr && !mergeWithoutMaterial_)
                    continue;
            }
            groups[{material, visible, nearestAnimationOwner(occurrence), active->getTypeId()}].push_back(occurrence);
        }
    }
    {
        Core::Progress merging(static_cast<std::int32_t>(groups.size()), "");
        for (const auto& [key, members] : groups) {
            merging.advance();
            Occurrence* first = members.front();
            if (members.size() == 1) {
                merged_.push_back(first);
                continue;
            }
            Mtl::Material* shared = members.front()->getActiveMaterial();
            bool materialsDiffer = false;
            for (Occurrence* member : members)
                materialsDiffer = materialsDiffer || member->getActiveMaterial() != shared;
            if (!byMaterial_ && materialsDiffer)
                for (Occurrence* member : members)
                    if (Mtl::Material* material = member->getActiveMaterial())
                        mergedPartOf(member)->setShapesMaterial(material);
            Occurrence* target = findCommonAncestor(members);
            if (target == nullptr) {
                target = new Occurrence("Merged Parts", nullptr);
                OrmelScene::instance()->getMainRoot()->addChildUnsafe(target);
            }
            const Geom::Matrix4 firstInverse = first->getGlobalMatrix().inverse();
            std::vector<Part*> parts;
            std::vector<Geom::Matrix4> placements;
            for (std::size_t i = 1; i < members.size(); ++i) {
                parts.push_back(mergedPartOf(members[i]));
                placements.push_back(firstInverse * members[i]->getGlobalMatrix());
                if (members[i]->getChildCount() == 0)
                    toDestroy.push_back(members[i]);
            }
            mergedPartOf(first)->merge(parts, placements);
            moveOccurrence(first, target, nullptr);
            merged_.push_back(first);
            if (byMaterial_)
                first->setMaterial(key.material);
            else if (materialsDiffer)
                first->setMaterial(nullptr);
            else if (first->getActiveMaterial() != shared)
                // The new parent shows another material: keep the one shown.
                first->setMaterial(shared);
            first->setVisible(visibleValueOf(key.visible));
        }
    }
    // Each occurrence once, in input order.
    std::set<Occurrence*> seen;
    std::vector<Occurrence*> unique;
    for (Occurrence* occurrence : toDestroy)
        if (seen.insert(occurrence).second)
            unique.push_back(occurrence);
    if (OrmelScene::instance()->hasSelection())
        OrmelScene::instance()->getSelection().remove(makeEntries(unique));
    OccurrencesDestroyer destroyer(unique);
    destroyer.run();
    progress.advance(2);
}

} // namespace Ormel::Scene
