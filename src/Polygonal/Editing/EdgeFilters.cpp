#include "Polygonal/Editing/EdgeFilters.h"

#include "Polygonal/Attributes/Framework/TessellationElementAttribute.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"

namespace Ormel::Polygonal {

bool AttributeEdgeFilter::accept(Edge& edge) {
    auto* elementAttribute = dynamic_cast<TessellationElementAttribute*>(attribute);
    return elementAttribute != nullptr && elementAttribute->isSeam(&edge);
}

bool AttributesEdgeFilter::accept(Edge& edge) {
    auto seamOnRecords = [this, &edge](const Element* element) {
        if (element == nullptr)
            return false;
        for (auto* node = element->getAttributeRecords(); node != nullptr; node = node->next) {
            TessellationElementAttribute* attribute = node->value != nullptr ? node->value->getAttribute() : nullptr;
            if (attribute == nullptr ||
                excludedTypeCodes.count(static_cast<std::uint32_t>(attribute->getTypeId())) != 0)
                continue;
            if (attribute->isSeam(&edge))
                return true;
        }
        return false;
    };
    if (seamOnRecords(&edge))
        return true;
    for (Element* polygon : edge.getIncidentElementVector())
        if (seamOnRecords(polygon))
            return true;
    return seamOnRecords(edge.getFirstVertex()) || seamOnRecords(edge.getSecondVertex());
}

bool CategoryEdgeFilter::accept(Edge& edge) {
    return (connectivityMask & (1 << edge.getConnectivity())) != 0 && (dimensionMask & (1 << edge.supportCode())) != 0;
}

bool SharpEdgeFilter::accept(Edge& edge) {
    // The angle is asked only of a consistently oriented (so manifold) edge.
    return edge.isConsistentlyOriented() && edge.getAngleBetweenPolygons() > angle;
}

bool OrientationEdgeFilter::accept(Edge& edge) {
    return !edge.isConsistentlyOriented();
}

} // namespace Ormel::Polygonal
