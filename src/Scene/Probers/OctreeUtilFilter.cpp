#include "Scene/Probers/OctreeUtilFilter.h"

#include "Core/Exception.h"
#include "Polygonal/StaticMesh/StaticMeshSpatial.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Tree/Occurrence.h"
#include "Scene/Tree/OccurrenceLocalizable.h"

namespace Ormel::Scene {

InteractionLocalizableFilter::InteractionLocalizableFilter(bool onlyGrabbable, bool onlyPickable, bool visibleOnly)
    : onlyGrabbable_(onlyGrabbable), onlyPickable_(onlyPickable), visibleOnly_(visibleOnly) {
    if (onlyGrabbable && onlyPickable)
        throw Exception("need to choose onlyGrabbable or OnlyPickable", "", "", 0);
}

bool InteractionLocalizableFilter::enter(Geom::Localizable* localizable) {
    const BranchState above = entered_.empty() ? BranchState{} : entered_.back();
    Occurrence* occurrence = OccurrenceLocalizable::occurrenceOf(localizable);
    if (occurrence == nullptr) {
        // Geometry: grabbable probes touch only what a grabbable occurrence
        // holds. The occurrences above were checked when they were entered;
        // composites above every occurrence (the scene octree) hold no
        // geometry of their own.
        return entered_.empty() || !onlyGrabbable_ || above.grabbable;
    }
    if (occurrence->getParent() == nullptr) {
        // Extra roots join here once views register them.
        OrmelScene* scene = OrmelScene::existingInstance();
        if (scene == nullptr || occurrence != scene->getRoot())
            return false;
    }
    BranchState state = above;
    if (occurrence->isVisibleSet())
        state.visible = occurrence->getVisible().code == Core::InheritableBool::True;
    // Grabbable and ResponsiveToLaser come from the occurrence's interaction
    // behaviour; without one the branch keeps what its ancestors settled.
    if (visibleOnly_ && !state.visible)
        return false;
    if (onlyPickable_ && !state.responsive)
        return false;
    entered_.push_back(state);
    return true;
}

void InteractionLocalizableFilter::leave(Geom::Localizable* localizable) {
    if (OccurrenceLocalizable::occurrenceOf(localizable) != nullptr && !entered_.empty())
        entered_.pop_back();
}

OctreeUtilFilter::OctreeUtilFilter(bool onlyGrabbable, bool onlyPickable, bool visibleOnly,
                                   std::shared_ptr<Geom::LocalizableFilter> extra)
    : extra_(std::move(extra)) {
    owned_.push_back(std::make_unique<InteractionLocalizableFilter>(onlyGrabbable, onlyPickable, visibleOnly));
    if (extra_ == nullptr) {
        owned_.push_back(std::make_unique<Polygonal::StaticMesh::LocalizableStaticTriangle::AcceptFilter>());
        owned_.push_back(std::make_unique<Polygonal::StaticMesh::LocalizableStaticQuadrangle::AcceptFilter>());
    }
    for (const auto& filter : owned_)
        addFilter(filter.get());
    if (extra_ != nullptr)
        addFilter(extra_.get());
}

OctreeUtilFilter::~OctreeUtilFilter() = default;

} // namespace Ormel::Scene
