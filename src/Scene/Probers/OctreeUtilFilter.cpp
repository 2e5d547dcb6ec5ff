#include "Scene/Probers/OctreeUtilFilter.h"

#include "Polygonal/StaticMesh/StaticMeshSpatial.h"
#include "Scene/Components/InteractionBehavior.h"

namespace Ormel::Scene {

OctreeUtilFilter::OctreeUtilFilter(bool onlyGrabbable, bool onlyPickable, bool visibleOnly,
                                   std::shared_ptr<Geom::LocalizableFilter> extra)
    : extra_(std::move(extra)) {
    owned_.push_back(
        std::make_unique<InteractionBehavior::InteractionLocalizableFilter>(onlyGrabbable, onlyPickable, visibleOnly));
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
