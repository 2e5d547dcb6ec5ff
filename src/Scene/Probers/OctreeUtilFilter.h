#pragma once
// Filters of the probers' octree queries.
//
// InteractionLocalizableFilter decides which branches of the scene a probe
// may enter: roots only when they are the active root, occurrences only when
// their nearest explicit visibility is visible (when asked for visible
// geometry) and not marked unresponsive to the laser (for pickable probes),
// geometry only below a grabbable occurrence (for grabbable probes). It never
// reports anything itself.
//
// OctreeUtilFilter joins it with what a probe may report: the request's own
// filter, or else the triangles and quadrangles of static meshes.

#include "Geom/LocalizableFilters.h"

#include <memory>
#include <vector>

namespace Ormel::Scene {

class InteractionLocalizableFilter : public Geom::LocalizableFilter {
public:
    // Exception "need to choose onlyGrabbable or OnlyPickable" for both.
    InteractionLocalizableFilter(bool onlyGrabbable, bool onlyPickable, bool visibleOnly);

    bool accept(Geom::Localizable*) override { return false; }
    bool enter(Geom::Localizable* localizable) override;
    void leave(Geom::Localizable* localizable) override;

private:
    // What the entered occurrences settle for the branch below them.
    struct BranchState {
        bool visible = true;
        bool grabbable = false;
        bool responsive = true;
    };

    const bool onlyGrabbable_;
    const bool onlyPickable_;
    const bool visibleOnly_;
    std::vector<BranchState> entered_;
};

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
