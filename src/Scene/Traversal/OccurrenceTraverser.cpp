#include "Scene/Traversal/OccurrenceTraverser.h"

#include "Scene/Components/VisualBehavior.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Tree/Occurrence.h"

namespace Ormel::Scene {

// One occurrence on the walk's own stack, with what entering it pushed.
struct OccurrenceTraverser::Frame {
    enum class Step { Enter, Entered, Children, PrototypeAfter, Leave };

    Occurrence* occurrence;
    Occurrence* previousCurrent;
    Step step = Step::Enter;
    Occurrence* nextChild = nullptr;
    Mtl::Material* material = nullptr;
    bool matrixPushed = false;
    bool visibilityPushed = false;
    bool behaviorFound = false;
    bool explodeCenterPushed = false;
    // One bit per display flag pushed, in the order of the pushes.
    std::uint8_t flagsPushed = 0;
};

OccurrenceTraverser::OccurrenceTraverser() = default;
OccurrenceTraverser::~OccurrenceTraverser() = default;

bool OccurrenceTraverser::pushInheritable(std::vector<bool>& stack, Core::InheritableBool value) {
    if (value.code == Core::InheritableBool::Inherited)
        return false;
    stack.push_back(value.code == Core::InheritableBool::True);
    return true;
}

Geom::Matrix4 OccurrenceTraverser::getExplodeCenterMatrix() const {
    return explodeCenterMatrices_.empty() ? Geom::Matrix4() : explodeCenterMatrices_.back();
}

void OccurrenceTraverser::pushMaterial(Mtl::Material* material) {
    if (material != nullptr)
        materials_.push_back(material);
    onMaterialEntered(material);
}

void OccurrenceTraverser::pushExplodeCenter(Occurrence* occurrence) {
    explodeCenters_.push_back(occurrence);
    if (occurrence != nullptr)
        explodeCenterMatrices_.push_back(tracksMatrices() ? matrices_.top() : occurrence->getGlobalMatrix());
}

void OccurrenceTraverser::traverse(Occurrence* start) {
    SceneReadLock lock;
    traverseUnlocked(start);
}

void OccurrenceTraverser::traverseUnlocked(Occurrence* start) {
    current_ = start;
    onBegin();
    visit(start);
    onEnd();
}

namespace {

// The six inheritable display flags in the order the walk pushes them.
constexpr int flagCount = 6;

} // namespace

void OccurrenceTraverser::enter(Frame& frame) {
    Occurrence* occurrence = frame.occurrence;
    frame.previousCurrent = current_;
    current_ = occurrence;
    if (tracksMaterials()) {
        frame.material = occurrence->getMaterial();
        if (frame.material != nullptr)
            materials_.push_back(frame.material);
        onMaterialEntered(frame.material);
    }
    if (tracksMatrices()) {
        const Geom::Matrix4& transform = occurrence->getTransform();
        if (!transform.isIdentity()) {
            matrices_.push(transform);
            frame.matrixPushed = true;
        }
    }
    if (tracksVisibility())
        frame.visibilityPushed = pushInheritable(visibility_, occurrence->getVisible());
    if (tracksVisualBehavior()) {
        auto* behavior =
            dynamic_cast<VisualBehavior*>(occurrence->getComponent(TypeCode::VisualBehavior, true));
        if (behavior != nullptr) {
            frame.behaviorFound = true;
            if (behavior->isExplodeCenter) {
                explodeCenters_.push_back(occurrence);
                frame.explodeCenterPushed = true;
            }
            std::vector<bool>* stacks[flagCount] = {&cuttingPlaneSensitive_, &explodeViewSensitive_, &scaleSensitive_,
                                                    &xRaySensitive_,         &outlined_,             &selectionToolSensitive_};
            const Core::InheritableBool values[flagCount] = {
                behavior->cuttingPlaneSensitive, behavior->explodeViewSensitive, behavior->scaleSensitive,
                behavior->xRaySensitive,         behavior->outlined,             behavior->selectionToolSensitive};
            for (int i = 0; i < flagCount; ++i)
                if (pushInheritable(*stacks[i], values[i]))
                    frame.flagsPushed |= static_cast<std::uint8_t>(1u << i);
        }
    }
}

void OccurrenceTraverser::leave(Frame& frame) {
    if (tracksMaterials()) {
        if (frame.material != nullptr)
            materials_.pop_back();
        onMaterialLeft(frame.material);
    }
    if (tracksMatrices() && frame.matrixPushed)
        matrices_.pop();
    if (tracksVisibility() && frame.visibilityPushed)
        visibility_.pop_back();
    if (tracksVisualBehavior() && frame.behaviorFound) {
        if (frame.explodeCenterPushed)
            explodeCenters_.pop_back();
        std::vector<bool>* stacks[flagCount] = {&cuttingPlaneSensitive_, &explodeViewSensitive_, &scaleSensitive_,
                                                &xRaySensitive_,         &outlined_,             &selectionToolSensitive_};
        for (int i = 0; i < flagCount; ++i)
            if ((frame.flagsPushed & (1u << i)) != 0)
                stacks[i]->pop_back();
    }
    current_ = frame.previousCurrent;
}

void OccurrenceTraverser::visit(Occurrence* start) {
    // An exception from a hook leaves the stacks as they were at the throw;
    // only `current` goes back to the caller's value.
    struct RestoreCurrent {
        Occurrence*& current;
        Occurrence* saved;
        ~RestoreCurrent() { current = saved; }
    } restore{current_, current_};

    using Step = Frame::Step;
    std::vector<Frame> frames;
    frames.push_back({start, nullptr});
    while (!frames.empty()) {
        Frame& frame = frames.back();
        Occurrence* occurrence = frame.occurrence;
        switch (frame.step) {
        case Step::Enter:
            enter(frame);
            frame.step = Step::Entered;
            if (Occurrence* prototype = occurrence->getPrototype(); prototype != nullptr &&
                                                                    visitsPrototypeBefore(occurrence)) {
                frames.push_back({prototype, nullptr});
                continue;
            }
            break;
        case Step::Entered:
            if (!onEnterOccurrence(occurrence)) {
                frame.step = Step::PrototypeAfter;
                break;
            }
            if (visitsComponents())
                for (const auto& [code, component] : occurrence->getComponentsByType(true))
                    if (onComponent(component))
                        onComponentAccepted(component);
            // Joint components are not built yet: no joint is pushed.
            frame.step = Step::Children;
            frame.nextChild = occurrence->getFirstChild();
            break;
        case Step::Children:
            if (Occurrence* child = frame.nextChild) {
                frame.nextChild = child->getNextSibling();
                frames.push_back({child, nullptr});
                continue;
            }
            onLeaveOccurrence(occurrence);
            frame.step = Step::PrototypeAfter;
            break;
        case Step::PrototypeAfter:
            frame.step = Step::Leave;
            if (Occurrence* prototype = occurrence->getPrototype(); prototype != nullptr &&
                                                                    visitsPrototypeAfter(occurrence)) {
                frames.push_back({prototype, nullptr});
                continue;
            }
            break;
        case Step::Leave:
            leave(frame);
            frames.pop_back();
            break;
        }
    }
}

} // namespace Ormel::Scene
