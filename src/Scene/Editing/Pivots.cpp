#include "Scene/Editing/Pivots.h"

#include "Geom/GeomEntity.h"
#include "Scene/Components/Component.h"
#include "Scene/Components/Part.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Shapes/Shape.h"
#include "Scene/Tree/Occurrence.h"

#include <vector>

namespace Ormel::Scene {

namespace {

bool isSharedOccurrence(Occurrence* occurrence) {
    Occurrence* final = occurrence->getFinalPrototype();
    if (final == nullptr || !final->hasInstances())
        return false;
    if (final->getInstances().size() > 1)
        return true;
    Occurrence* top = final;
    while (top->getParent() != nullptr)
        top = top->getParent();
    return OrmelScene::instance()->isSceneRoot(top, true);
}

void leftMultiplyTransformable(Component* component, const Geom::Matrix4& matrix) {
    Geom::ITransformable* transformable = component->getComponentTransformable();
    if (transformable == nullptr || !transformable->isSettable())
        return;
    transformable->setMatrix(matrix * transformable->getMatrix());
}

} // namespace

void resetTransform(Occurrence* occurrence, const Geom::Matrix4& reset, bool moveComponents, bool recursive,
                    const Geom::Matrix4& accumulated) {
    // An explicit work list: a chain of any depth is reset without
    // exhausting the stack. Children are reset before their parent's own
    // transform becomes the identity.
    struct ResetFrame {
        Occurrence* occurrence;
        Geom::Matrix4 accumulated;
        bool expanded;
    };
    std::vector<ResetFrame> pending{{occurrence, accumulated, false}};
    while (!pending.empty()) {
        ResetFrame& frame = pending.back();
        Occurrence* node = frame.occurrence;
        const bool keepsFrame = isSharedOccurrence(node) || node->hasComponent(TypeCode::AnimationComponent, true) ||
                                node->hasComponent(TypeCode::JointComponent, true);
        if (keepsFrame) {
            // Animation components carry no keyframes to move yet.
            const Geom::Matrix4 matrix = frame.accumulated;
            pending.pop_back();
            node->freezeInstanceTransforms();
            node->setTransform(matrix * node->getTransform());
            continue;
        }
        if (!frame.expanded) {
            frame.expanded = true;
            node->detachFromPrototype(moveComponents);
            const Geom::Matrix4 local = node->getTransform();
            std::vector<Occurrence*> children = node->getChildren();
            if (!recursive) {
                for (Occurrence* child : children)
                    child->setTransform(local * child->getTransform());
                continue;
            }
            const Geom::Matrix4 below = frame.accumulated * local;
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                pending.push_back({*it, below, false});
            continue;
        }
        pending.pop_back();
        const Geom::Matrix4 applied = reset * node->getGlobalMatrix();
        for (Component* component : node->listComponents(true))
            leftMultiplyTransformable(component, applied);
        node->freezeInstanceTransforms();
        node->setTransform(Geom::Matrix4());
    }
}

void removeSymmetryMatrices(Occurrence* occurrence) {
    std::vector<Occurrence*> pending{occurrence};
    while (!pending.empty()) {
        Occurrence* node = pending.back();
        pending.pop_back();
        auto* part = dynamic_cast<Part*>(node->getComponent(TypeCode::Part, true));
        if (part != nullptr && part->getTessellatedShape() != nullptr && node->getTransform().isIndirect()) {
            node->detachBranchFromPrototypes(true);
            part = dynamic_cast<Part*>(node->getComponent(TypeCode::Part, false));
            if (part != nullptr && part->getTessellatedShape() != nullptr) {
                // The mesh is seen through the part's own transform P: it
                // takes P^-1 X P so that X P v stays where it was, and the
                // children take X on their own transforms.
                const Geom::Matrix4 mirror = node->getTransform();
                const Geom::Matrix4 own = part->getTransform();
                Geom::TransformedSet transformed;
                part->getTessellatedShape()->applyTransform(own.inverse() * mirror * own, transformed);
                for (Occurrence* child : node->getChildren())
                    child->setTransform(mirror * child->getTransform());
                node->setTransform(Geom::Matrix4());
            }
        }
        std::vector<Occurrence*> children = node->getChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.push_back(*it);
    }
}

void setPivot(Occurrence* occurrence, const Geom::Matrix4& pivot) {
    const Geom::Matrix4 current = occurrence->getTransform();
    const Geom::Matrix4 currentInverse = current.inverse();
    const Geom::Matrix4 compensation = pivot.inverse() * current;
    Occurrence* final = occurrence->getFinalPrototype();
    if (final == nullptr)
        final = occurrence;
    for (Occurrence* member : final->collectInstances()) {
        for (Occurrence* child : member->getChildren())
            if (!child->isTransformSet())
                child->setTransform(child->getTransform());
        if (!member->isTransformSet())
            member->setTransform(member->getTransform());
    }
    for (Occurrence* member : final->collectInstances()) {
        for (Occurrence* child : member->getChildren())
            child->setTransform(compensation * child->getTransform());
        for (Component* component : member->listComponents(false))
            leftMultiplyTransformable(component, compensation);
        member->setTransform(member->getTransform() * currentInverse * pivot);
    }
}

void movePivotToBoxCentre(Occurrence* occurrence) {
    // The box centre c is in the parent's frame: the new frame keeps the
    // local axes L and takes c as its origin, P = L x T(L^-1 c).
    const Geom::Matrix4 local = occurrence->getTransform();
    // The occurrence's box is computed in its own frame; the centre is
    // taken in the parent's.
    const Geom::AABB own = occurrence->computeAABB();
    if (!own.isValid())
        return;
    const Geom::AABB box = local.isIdentity() ? own : own.transformed(local);
    const Geom::Point3 centre = box.center();
    const Geom::Point3 inLocal = local.inverse().transformPoint(centre);
    setPivot(occurrence, local * Geom::Matrix4::translation({inLocal.x, inLocal.y, inLocal.z}));
}

} // namespace Ormel::Scene
