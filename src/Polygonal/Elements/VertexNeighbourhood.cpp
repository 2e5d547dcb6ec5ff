// The neighbourhood of a vertex: its polygons, its edges in turning order,
// its normal; and the corner normal of a polygon, which smooths the face
// normals around a corner.

#include "Core/Logging/Log.h"
#include "Geom/Point3.h"
#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/ExceptionPolygonal.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace Ormel::Polygonal {

std::vector<Polygon*> Vertex::getPolygons() const {
    std::vector<Polygon*> polygons;
    for (const Core::LinkedList<Element*>* edge = getIncidentElements(); edge != nullptr; edge = edge->next)
        for (const Core::LinkedList<Element*>* node = edge->value->getIncidentElements(); node != nullptr;
             node = node->next) {
            auto* polygon = static_cast<Polygon*>(node->value);
            if (std::find(polygons.begin(), polygons.end(), polygon) == polygons.end())
                polygons.push_back(polygon);
        }
    return polygons;
}

void Vertex::walkTurning(const std::function<void(Edge*, Polygon*)>& visit) {
    Polygon* polygon = nullptr;
    Edge* start = nullptr;
    for (Polygon* candidate : getPolygons()) {
        Edge* outgoing = candidate->getOutgoingEdge(this);
        if (outgoing->isBoundary()) {
            polygon = candidate;
            start = outgoing;
        } else if (outgoing->isManifold()) {
            if (start == nullptr) {
                polygon = candidate;
                start = outgoing;
            }
        } else {
            throw ExceptionPolygonal("NMAN edge", "", "", 0);
        }
    }
    if (start == nullptr)
        return;
    Edge* edge = start;
    for (;;) {
        visit(edge, polygon);
        Edge* next = edge == polygon->getOutgoingEdge(this) ? polygon->getIncomingEdge(this)
                                                             : polygon->getOutgoingEdge(this);
        Polygon* across = next != nullptr ? next->getOtherPolygon(polygon) : nullptr;
        if (next == nullptr || next == start)
            break;
        if (across == nullptr) {
            visit(next, nullptr);
            break;
        }
        edge = next;
        polygon = across;
    }
}

std::vector<Edge*> Vertex::getOrderedEdges() {
    bool consistent = getConnectivity() != NonManifold;
    for (const Core::LinkedList<Element*>* node = getIncidentElements(); consistent && node != nullptr;
         node = node->next) {
        auto* edge = static_cast<Edge*>(node->value);
        consistent = edge->isBoundary() || edge->isConsistentlyOriented();
    }
    if (!consistent)
        throw ExceptionPolygonal("cannot have ordered edges on a non-manifold or bad-oriented vertex", "", "", 0);
    std::vector<Edge*> ordered;
    walkTurning([&ordered](Edge* edge, Polygon*) { ordered.push_back(edge); });
    return ordered;
}

Geom::Point3 Vertex::computeNormal() {
    double total = 0;
    Geom::Point3 normal;
    for (Polygon* polygon : getPolygons()) {
        const double w = polygon->getAngleAtVertex(this);
        if (std::fabs(total + w) < 1e-12)
            continue;
        normal = (normal * total + polygon->getVertexNormal(this, true, 0.7, false) * w) * (1 / (total + w));
        total += w;
    }
    return normal;
}

double Edge::getAngleBetweenPolygons() const {
    return Geom::angleBetween(getFirstPolygon()->computeNormal(), getSecondPolygon()->computeNormal());
}

Edge* Polygon::getOutgoingEdge(const Vertex* vertex) const {
    for (std::int32_t i = 0; i < edgeCount(); ++i)
        if (getVertex(i) == vertex)
            return getEdge(i);
    return nullptr;
}

Edge* Polygon::getIncomingEdge(const Vertex* vertex) const {
    const std::int32_t n = edgeCount();
    for (std::int32_t i = 0; i < n; ++i)
        if (getVertex((i + 1) % n) == vertex)
            return getEdge(i);
    return nullptr;
}

namespace {

// The polygon that leaves the vertex along the edge.
Polygon* leavingAlong(Edge* edge, const Vertex* vertex) {
    for (Polygon* polygon : {edge->getFirstPolygon(), edge->getSecondPolygon()})
        if (polygon != nullptr && polygon->getOutgoingEdge(vertex) == edge)
            return polygon;
    return nullptr;
}

bool stopsSmoothing(Edge* edge, double angleLimit) {
    return edge->isBoundary() || edge->getAngleBetweenPolygons() > angleLimit;
}

} // namespace

Geom::Point3 Polygon::getVertexNormal(Vertex* vertex, bool useStored, double angleLimit, bool areaWeighted) {
    if (useStored)
        if (AttributeRecord* record = vertex->findAttributeRecord(TypeCode::NormalAttribute, getMesh())) {
            try {
                const auto* normals = static_cast<const NormalAttribute*>(record->getAttribute());
                return normals->getValue(this, vertex).toPoint3();
            } catch (const Exception&) {
                // Computed from the neighbourhood instead.
            }
        }
    try {
        const std::vector<Edge*> edges = vertex->getOrderedEdges();
        const auto indexOf = [&edges](const Edge* edge) {
            return static_cast<std::int64_t>(std::find(edges.begin(), edges.end(), edge) - edges.begin());
        };
        const auto count = static_cast<std::int64_t>(edges.size());
        std::int64_t a = indexOf(getOutgoingEdge(vertex));
        std::int64_t b = indexOf(getIncomingEdge(vertex));
        if (a == count || b == count)
            throw ExceptionPolygonal("polygon does not contain this vertex", "", "", 0);
        while (a != b && !stopsSmoothing(edges[static_cast<std::size_t>(a)], angleLimit))
            a = (a + count - 1) % count;
        while (a != b && !stopsSmoothing(edges[static_cast<std::size_t>(b)], angleLimit))
            b = (b + 1) % count;
        double total = 0;
        Geom::Point3 normal;
        std::int64_t k = a;
        do {
            Polygon* polygon = leavingAlong(edges[static_cast<std::size_t>(k)], vertex);
            if (polygon == nullptr)
                throw ExceptionPolygonal("polygon does not contain this vertex", "", "", 0);
            double w = polygon->getAngleAtVertex(vertex);
            if (areaWeighted)
                w *= polygon->area();
            if (std::fabs(w) < 1e-12) {
                Core::printDebug("degenerated triangle\n");
            } else {
                normal = (polygon->computeNormal() * w + normal * total) * (1 / (w + total));
                total += w;
                if (std::isnan(normal.x) || std::isnan(normal.y) || std::isnan(normal.z))
                    Core::printDebug("invalid normal\n");
            }
            k = (k + 1) % count;
        } while (k != b);
        // The weighted mean of unit normals is shorter than 1 wherever the
        // faces meet at an angle: the corner normal is a unit vector again.
        return normal.normalized();
    } catch (const Exception&) {
        return computeNormal();
    }
}

} // namespace Ormel::Polygonal
