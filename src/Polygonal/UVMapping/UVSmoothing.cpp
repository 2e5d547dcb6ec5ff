#include "Polygonal/UVMapping/UVSmoothing.h"

#include "Core/Exception.h"
#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Editing/EdgeFilters.h"
#include "Polygonal/Editing/FeatureEdgeMarks.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Tessellation/Tessellation.h"
#include "Polygonal/Topology/TopologyCategoryMask.h"

#include <utility>
#include <vector>

namespace Ormel::Polygonal {

void smoothUVStep(const TextureCoordinatesAttribute& source, TextureCoordinatesAttribute& destination) {
    Tessellation* mesh = source.getTessellation();
    if (mesh == nullptr)
        return;
    for (Vertex* vertex : mesh->getVertices(TopologyCategoryMask{})) {
        const std::vector<Polygon*> polygons = vertex->getPolygons();
        if (vertex->hasFlag(Element::FeatureMark)) {
            for (Polygon* polygon : polygons)
                destination.setValue(polygon, vertex, source.getValue(polygon, vertex));
            continue;
        }
        // Running mean: each neighbour counts once per incident edge.
        double u = 0;
        double v = 0;
        int count = 0;
        for (const Core::LinkedList<Element*>* node = vertex->getIncidentElements(); node != nullptr;
             node = node->next) {
            auto* edge = dynamic_cast<Edge*>(node->value);
            Polygon* first = edge != nullptr ? edge->getFirstPolygon() : nullptr;
            if (first == nullptr)
                continue;
            const UVCoords value = source.getValue(first, edge->getOtherVertex(vertex));
            ++count;
            u = (u * (count - 1) + value.getU()) / count;
            v = (v * (count - 1) + value.getV()) / count;
        }
        for (Polygon* polygon : polygons)
            destination.setValue(polygon, vertex,
                                 count > 0 ? UVCoords(u, v) : source.getValue(polygon, vertex));
    }
}

TextureCoordinatesAttribute* smoothUVs(TextureCoordinatesAttribute* uvs, std::int32_t iterations) {
    Tessellation* mesh = uvs != nullptr ? uvs->getTessellation() : nullptr;
    if (mesh == nullptr)
        return uvs;
    AttributeEdgeFilter seams(uvs);
    markFilteredEdges({&seams}, *mesh);
    TextureCoordinatesAttribute* current = uvs;
    TextureCoordinatesAttribute* spare = nullptr;
    try {
        spare = new TextureCoordinatesAttribute(mesh, uvs->getName(), uvs->getChannel());
        for (std::int32_t pass = 0; pass < iterations; ++pass) {
            smoothUVStep(*current, *spare);
            std::swap(current, spare);
        }
    } catch (const Exception& exception) {
        exception.log();
    }
    if (spare != nullptr)
        spare->destroyIfRequested(Core::Entity::deletion);
    clearFilteredEdgeMarks(*mesh);
    return current;
}

} // namespace Ormel::Polygonal
