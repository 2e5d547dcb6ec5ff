// Destroying and reversing listed elements, mesh by mesh under the mesh's
// change lock, so that each mesh sends at most one change notification.

#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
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

// The edge runs the other way: its two ends exchange places and every
// polygon's orientation bit for it flips, so that each polygon still walks
// its corners in the same order.
void reverseEdge(Polygonal::Edge* edge) {
    Polygonal::Vertex* first = edge->getFirstVertex();
    Polygonal::Vertex* second = edge->getSecondVertex();
    edge->removeSubElement(first);
    edge->replaceSubElement(second, first);
    edge->replaceSubElement(nullptr, second);
    for (Element* incident : edge->getIncidentElementVector())
        if (auto* polygon = dynamic_cast<Polygonal::Polygon*>(incident)) {
            const std::int32_t slot = polygon->indexOfEdge(edge);
            polygon->setEdgeSlot(slot, edge, !polygon->runsFromFirstVertex(slot));
        }
    edge->invalidateConnectivity(true, true);
}

} // namespace

void destroyElements(const CoreI::List<std::uint32_t>& elements) {
    forEachGroupElement(elements, [](Element* element) {
        element->destroyIfRequested(Core::Entity::DestroyRequest{true, true, true});
    });
}

void invertElements(const CoreI::List<std::uint32_t>& elements) {
    forEachGroupElement(elements, [](Element* element) {
        // Vertices have no orientation.
        if (auto* polygon = dynamic_cast<Polygonal::Polygon*>(element))
            polygon->invertOrientation(true);
        else if (auto* edge = dynamic_cast<Polygonal::Edge*>(element))
            reverseEdge(edge);
    });
}

} // namespace Ormel::PolygonalI::Impl
