#include "Polygonal/Snapping/PolygonPointSnap.h"

#include "Geom/Projections.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"

namespace Ormel::Polygonal {

void PolygonPointSnap::snap(double tolerance) {
    if (vertex != nullptr)
        return;
    if (polygon != nullptr) {
        const Geom::Point3 point = polygon->pointAt(u, v);
        for (std::int32_t i = 0; i < polygon->vertexCount(); ++i) {
            Vertex* corner = polygon->getVertex(i);
            if (corner != nullptr && corner->position.distance(point) < tolerance) {
                vertex = corner;
                return;
            }
        }
        for (std::int32_t i = 0; i < polygon->edgeCount(); ++i) {
            Edge* side = polygon->getEdge(i);
            if (side == nullptr)
                continue;
            Geom::Point3 projected;
            double t = 0;
            Geom::projectOnSegment(projected, point, side->getFirstVertex()->position,
                                   side->getSecondVertex()->position, &t);
            if (side->getPoint(t, false).distance(point) < tolerance) {
                edge = side;
                edgeParameter = t;
                return;
            }
        }
    }
    if (edge == nullptr)
        return;
    Vertex* end = edgeParameter < 0.5 ? edge->getFirstVertex() : edge->getSecondVertex();
    if (end != nullptr && end->position.distance(edge->getPoint(edgeParameter, false)) < tolerance)
        vertex = end;
}

} // namespace Ormel::Polygonal
