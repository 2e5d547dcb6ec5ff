#include "Polygonal/EdgeCollapse/CollapseSupport.h"

#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"

namespace Ormel::Polygonal {

std::map<std::int32_t, std::int32_t> collapseWedgeMap(const std::vector<WedgeSlot>& wedges) {
    std::map<std::int32_t, std::int32_t> map;
    for (std::size_t i = 0; i < wedges.size(); ++i) {
        if (wedges[i].firstId >= 0)
            map[wedges[i].firstId] = static_cast<std::int32_t>(i);
        if (wedges[i].secondId >= 0)
            map[wedges[i].secondId] = static_cast<std::int32_t>(i);
    }
    return map;
}

Geom::Point2 cornerUV(const SeamTrack& channel, const Polygon* polygon, const Vertex* vertex) {
    const UVCoords uv = channel.attribute->getValueOrZero(polygon, vertex);
    return {uv.u, uv.v};
}

std::vector<Polygon*> polygonsAround(const Edge* edge) {
    std::vector<Polygon*> polygons;
    for (const Core::LinkedList<Element*>* node = edge->getIncidentElements(); node != nullptr;
         node = node->next)
        polygons.push_back(static_cast<Polygon*>(node->value));
    return polygons;
}

double distanceToUVSegment(const Geom::Point2& p, const Geom::Point2& a, const Geom::Point2& b) {
    const Geom::Point2 ab = b - a;
    const double squared = ab.x * ab.x + ab.y * ab.y;
    double t = squared > 0 ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / squared : 0;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    return (p - (a + ab * t)).length();
}

Edge* continuingSeamEdge(const SeamTrack& channel, Edge* edge, bool secondEnd) {
    if (!edge->isBoundary())
        return findOtherSeamEdge(channel.attribute, edge, secondEnd);
    // The walk around a vertex stops at boundaries: a boundary, which the
    // channel reports as a seam, continues along the vertex's other
    // boundary edge.
    Vertex* end = secondEnd ? edge->getSecondVertex() : edge->getFirstVertex();
    if (end->isNonManifold())
        return nullptr;
    Edge* other = nullptr;
    for (const Core::LinkedList<Element*>* node = end->getIncidentElements(); node != nullptr;
         node = node->next) {
        auto* candidate = static_cast<Edge*>(node->value);
        if (candidate == edge || !candidate->isBoundary())
            continue;
        if (other != nullptr)
            return nullptr;
        other = candidate;
    }
    return other;
}

bool seamFarUV(const SeamTrack& channel, Edge* seamEdge, Vertex* end, std::int32_t wedgeId,
               Geom::Point2& out) {
    Vertex* far = seamEdge->getOtherVertex(end);
    if (far == nullptr)
        return false;
    for (Polygon* polygon : polygonsAround(seamEdge))
        if (getWedgeId(polygon, end) == wedgeId) {
            out = cornerUV(channel, polygon, far);
            return true;
        }
    return false;
}

} // namespace Ormel::Polygonal
