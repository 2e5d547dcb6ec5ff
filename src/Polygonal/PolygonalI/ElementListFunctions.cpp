// Destroying and reversing listed elements, mesh by mesh under the mesh's
// change lock, so that each mesh sends at most one change notification.

#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/PolygonalI/Impl.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <map>
#include <optional>
#include <vector>

namespace Ormel::PolygonalI::Impl {

namespace {

using Polygonal::Element;

Element* elementOf(std::uint32_t id) {
    auto* element = dynamic_cast<Element*>(Core::getEntity(id));
    return element != nullptr && !element->isDeleted() ? element : nullptr;
}

// The ids of the listed elements grouped by owning mesh (none for elements
// outside any mesh), groups in order of first appearance, ids in list order.
std::vector<std::pair<Polygonal::Tessellation*, std::vector<std::uint32_t>>>
groupByMesh(const CoreI::List<std::uint32_t>& ids) {
    std::vector<std::pair<Polygonal::Tessellation*, std::vector<std::uint32_t>>> groups;
    std::map<Polygonal::Tessellation*, std::size_t> positions;
    for (std::uint32_t id : ids) {
        Element* element = elementOf(id);
        if (element == nullptr)
            continue;
        Polygonal::Tessellation* mesh = element->getMesh();
        const auto [found, added] = positions.emplace(mesh, groups.size());
        if (added)
            groups.emplace_back(mesh, std::vector<std::uint32_t>{});
        groups[found->second].second.push_back(id);
    }
    return groups;
}

// Each element is looked up again just before `act`: an element that went
// with an earlier one (a polygon takes its unused edges and vertices along)
// or that was listed twice is not reached a second time.
template <class Act> void forEachGroupElement(const CoreI::List<std::uint32_t>& ids, Act act) {
    for (const auto& [mesh, group] : groupByMesh(ids)) {
        std::optional<Polygonal::MeshChangeGuard> guard;
        if (mesh != nullptr)
            guard.emplace(*mesh);
        for (std::uint32_t id : group)
            if (Element* element = elementOf(id))
                act(element);
    }
}

} // namespace

void destroyElements(const CoreI::List<std::uint32_t>& elements) {
    forEachGroupElement(elements, [](Element* element) {
        element->destroyIfRequested(Core::Entity::DestroyRequest{true, true, true});
    });
}

void invertElements(const CoreI::List<std::uint32_t>& elements) {
    forEachGroupElement(elements, [](Element* element) {
        // Vertices have no orientation; edges keep theirs (their reversal
        // belongs to the edge class, which has none yet).
        if (auto* polygon = dynamic_cast<Polygonal::Polygon*>(element))
            polygon->invertOrientation(true);
    });
}

} // namespace Ormel::PolygonalI::Impl
