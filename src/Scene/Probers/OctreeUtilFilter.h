#pragma once
// The filter of the probers' octree queries: the interaction behaviours'
// filter (which branches a probe may enter) joined with what a probe may
// report: the request's own filter, or else the triangles and quadrangles of
// static meshes.

#include "Geom/LocalizableFilters.h"

#include <memory>
#include <vector>

namespace Ormel::Scene {

class OctreeUtilFilter : public Geom::MultiLocalizableFilter {
public:
    OctreeUtilFilter(bool onlyGrabbable, bool onlyPickable, bool visibleOnly,
                     std::shared_ptr<Geom::LocalizableFilter> extra);
    ~OctreeUtilFilter() override;

private:
    std::vector<std::unique_ptr<Geom::LocalizableFilter>> owned_;
    std::shared_ptr<Geom::LocalizableFilter> extra_;
};

} // namespace Ormel::Scene
