#include "Scene/Traversal/PartShapes.h"

#include "Scene/Components/Part.h"
#include "Scene/Components/VisualBehavior.h"
#include "Scene/Tree/Occurrence.h"

namespace Ormel::Scene {

namespace {

void applyFlag(std::uint8_t& flag, Core::InheritableBool value) {
    if (value.code != Core::InheritableBool::Inherited)
        flag = value.code == Core::InheritableBool::True ? 1 : 0;
}

// The flags below `occurrence`, from those above it; `matrix` is the
// occurrence's accumulated matrix when known.
void applyBehavior(Occurrence* occurrence, VisualFlags& flags, const Geom::Matrix4* matrix) {
    auto* behavior = dynamic_cast<VisualBehavior*>(occurrence->getComponent(TypeCode::VisualBehavior, true));
    if (behavior == nullptr)
        return;
    if (behavior->isExplodeCenter) {
        flags.explodeCenter = occurrence;
        flags.explodeCenterMatrix = matrix != nullptr ? *matrix : occurrence->getGlobalMatrix();
    }
    applyFlag(flags.cuttingPlaneSensitive, behavior->cuttingPlaneSensitive);
    applyFlag(flags.scaleSensitive, behavior->scaleSensitive);
    applyFlag(flags.explodeViewSensitive, behavior->explodeViewSensitive);
    applyFlag(flags.xRaySensitive, behavior->xRaySensitive);
    applyFlag(flags.outlined, behavior->outlined);
    applyFlag(flags.selectionToolSensitive, behavior->selectionToolSensitive);
}

} // namespace

void collectPartShapes(Occurrence* start, PartShapeLists& lists, const PartShapeState& inherited,
                       PartShapeFilter* filter) {
    // An occurrence is entered with its parent's state; a null entry tells
    // the filter that the occurrence above it is done.
    struct Pending {
        Occurrence* occurrence;
        Occurrence* done;
        PartShapeState state;
    };
    std::vector<Pending> pending{{start, nullptr, inherited}};
    while (!pending.empty()) {
        Pending item = std::move(pending.back());
        pending.pop_back();
        if (item.occurrence == nullptr) {
            filter->done(item.done);
            continue;
        }
        Occurrence* occurrence = item.occurrence;
        if (filter != nullptr && !filter->enter(occurrence))
            continue;
        PartShapeState state = item.state;
        if (lists.matrices != nullptr) {
            const Geom::Matrix4& transform = occurrence->getTransform();
            if (!transform.isIdentity())
                state.matrix = state.matrix * transform;
        } else {
            state.matrix = Geom::Matrix4();
        }
        if (lists.visibilities != nullptr) {
            const Core::InheritableBool visible = occurrence->getVisible();
            if (visible.code != Core::InheritableBool::Inherited)
                state.visibility = visible.code == Core::InheritableBool::True ? 1 : 0;
        }
        if (lists.materials != nullptr)
            if (Mtl::Material* material = occurrence->getMaterial())
                state.material = material;
        if (lists.flags == nullptr)
            state.flags = VisualFlags();
        applyBehavior(occurrence, state.flags, lists.matrices != nullptr ? &state.matrix : nullptr);
        if (auto* part = dynamic_cast<Part*>(occurrence->getComponent(TypeCode::Part, true))) {
            lists.shapes.push_back({occurrence, part->getActiveShape()});
            if (lists.materials != nullptr)
                lists.materials->push_back(state.material);
            if (lists.matrices != nullptr)
                lists.matrices->push_back(state.matrix);
            if (lists.visibilities != nullptr)
                lists.visibilities->push_back(state.visibility);
            if (lists.flags != nullptr)
                lists.flags->push_back(state.flags);
        }
        // Annotations and joints have no shapes to list until their
        // components exist.
        if (filter != nullptr)
            pending.push_back({nullptr, occurrence, {}});
        for (Occurrence* child = occurrence->getLastChild(); child != nullptr; child = child->getPreviousSibling())
            pending.push_back({child, nullptr, state});
    }
}

VisualFlags visualFlagsOf(Occurrence* occurrence) {
    std::vector<Occurrence*> chain;
    for (Occurrence* node = occurrence; node != nullptr; node = node->getParent())
        chain.push_back(node);
    VisualFlags flags;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        applyBehavior(*it, flags, nullptr);
    return flags;
}

} // namespace Ormel::Scene
