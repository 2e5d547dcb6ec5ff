#pragma once
// The base of every depth-first walk over a sub-tree of occurrences. The base
// owns the walk (an occurrence, optionally its prototype, its components,
// its children in order) and keeps, per depth, what an occurrence inherits
// from its ancestors: the accumulated transform, the material, the
// visibility, the display flags of the visual behaviour, the innermost
// explode centre and the current joint. A subclass says what it wants
// through the tracking questions, reacts through the hooks and reads the
// inherited values through the queries. The answers of the tracking
// questions must not change during a walk: leaving undoes what entering
// pushed by asking them again.
//
// The walk keeps its own stack of frames: a chain of any depth is walked
// without exhausting the thread's stack.

#include "Core/Entities/PropertyValues.h"
#include "Geom/Matrix4.h"
#include "Geom/MatrixStack.h"

#include <cstdint>
#include <vector>

namespace Ormel::Mtl {
class Material;
}

namespace Ormel::Scene {

class Component;
class Joint;
class Occurrence;

class OccurrenceTraverser {
public:
    OccurrenceTraverser();
    OccurrenceTraverser(const OccurrenceTraverser&) = delete;
    OccurrenceTraverser& operator=(const OccurrenceTraverser&) = delete;
    virtual ~OccurrenceTraverser();

    virtual void onBegin() {}
    virtual void onEnd() {}
    virtual bool tracksMatrices() { return tracksVisualBehavior(); }
    virtual bool tracksJoints() { return false; }
    virtual bool tracksMaterials() { return false; }
    virtual void onMaterialEntered(Mtl::Material*) {}
    virtual void onMaterialLeft(Mtl::Material*) {}
    virtual bool tracksVisibility() { return false; }
    virtual bool tracksVisualBehavior() { return false; }
    // False skips the occurrence's components and children (and its
    // onLeaveOccurrence).
    virtual bool onEnterOccurrence(Occurrence*) { return true; }
    virtual void onLeaveOccurrence(Occurrence*) {}
    // Asked only for an occurrence with a prototype: true walks the
    // prototype's sub-tree before (after) the occurrence.
    virtual bool visitsPrototypeBefore(Occurrence*) { return false; }
    virtual bool visitsPrototypeAfter(Occurrence*) { return false; }
    virtual bool visitsComponents() { return false; }
    virtual bool onComponent(Component*) { return true; }
    virtual void onComponentAccepted(Component*) {}

    // Under the scene read lock for the whole walk, hooks included.
    void traverse(Occurrence* start);
    // For callers that already hold the scene lock.
    void traverseUnlocked(Occurrence* start);
    // One occurrence and everything below it; a subclass may descend into an
    // occurrence of its choice from a hook.
    void visit(Occurrence* occurrence);

    Occurrence* getCurrent() const { return current_; }
    Geom::MatrixStack& getMatrices() { return matrices_; }
    const Geom::Matrix4& getCurrentMatrix() const { return matrices_.top(); }
    Joint* getCurrentJoint() const { return joints_.empty() ? nullptr : joints_.back(); }
    Mtl::Material* getCurrentMaterial() const { return materials_.empty() ? nullptr : materials_.back(); }
    bool isCurrentVisible() const { return visibility_.empty() || visibility_.back(); }
    Occurrence* getCurrentExplodeCenter() const { return explodeCenters_.empty() ? nullptr : explodeCenters_.back(); }
    Geom::Matrix4 getExplodeCenterMatrix() const;
    bool isCuttingPlaneSensitive() const { return topOr(cuttingPlaneSensitive_, true); }
    bool isXRaySensitive() const { return topOr(xRaySensitive_, true); }
    bool isExplodeViewSensitive() const { return topOr(explodeViewSensitive_, true); }
    bool isScaleSensitive() const { return topOr(scaleSensitive_, true); }
    bool isOutlined() const { return topOr(outlined_, false); }
    bool isSelectionToolSensitive() const { return topOr(selectionToolSensitive_, true); }

    // Seeding for a walk that starts below the root: what the start
    // inherits. Seeded values are never popped by the walk.
    void pushVisible(Core::InheritableBool value) { pushInheritable(visibility_, value); }
    void pushCuttingPlaneSensitive(Core::InheritableBool value) { pushInheritable(cuttingPlaneSensitive_, value); }
    void pushExplodeViewSensitive(Core::InheritableBool value) { pushInheritable(explodeViewSensitive_, value); }
    void pushScaleSensitive(Core::InheritableBool value) { pushInheritable(scaleSensitive_, value); }
    void pushXRaySensitive(Core::InheritableBool value) { pushInheritable(xRaySensitive_, value); }
    void pushSelectionToolSensitive(Core::InheritableBool value) { pushInheritable(selectionToolSensitive_, value); }
    void pushMaterial(Mtl::Material* material);
    void pushExplodeCenter(Occurrence* occurrence);

private:
    struct Frame;

    static bool topOr(const std::vector<bool>& stack, bool empty) { return stack.empty() ? empty : stack.back(); }
    // True when something was pushed.
    static bool pushInheritable(std::vector<bool>& stack, Core::InheritableBool value);
    void enter(Frame& frame);
    void leave(Frame& frame);

    Occurrence* current_ = nullptr;
    Geom::MatrixStack matrices_;
    std::vector<Joint*> joints_;
    std::vector<Mtl::Material*> materials_;
    std::vector<bool> visibility_;
    std::vector<Occurrence*> explodeCenters_;
    std::vector<Geom::Matrix4> explodeCenterMatrices_;
    std::vector<bool> cuttingPlaneSensitive_;
    std::vector<bool> xRaySensitive_;
    std::vector<bool> explodeViewSensitive_;
    std::vector<bool> scaleSensitive_;
    std::vector<bool> outlined_;
    std::vector<bool> selectionToolSensitive_;
};

} // namespace Ormel::Scene
