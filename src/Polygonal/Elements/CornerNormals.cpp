#include "Polygonal/Elements/CornerNormals.h"

#include "Core/Logging/Log.h"
#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/ExceptionPolygonal.h"

#include <algorithm>
#include <cmath>

namespace Ormel::Polygonal {

namespace {

constexpr char faceNormalKnown = 1;
constexpr char areaKnown = 2;

// The polygon that leaves the vertex along the edge.
Polygon* polygonLeavingAlong(Edge* edge, const Vertex* vertex) {
    for (Polygon* polygon : {edge->getFirstPolygon(), edge->getSecondPolygon()})
        if (polygon != nullptr && polygon->getOutgoingEdge(vertex) == edge)
            return polygon;
    return nullptr;
}

} // namespace

CornerNormals::CornerNormals(const PolygonFans& fans, bool useStored, double angleLimit, bool areaWeighted)
    : fans_(fans), useStored_(useStored), angleLimit_(angleLimit), areaWeighted_(areaWeighted),
      faceNormals_(fans.getPolygons().size()), areas_(areaWeighted ? fans.getPolygons().size() : 0),
      known_(fans.getPolygons().size(), 0) {}

Geom::Point3 CornerNormals::faceNormal(const Polygon* polygon) {
    const std::int64_t number = fans_.numberOf(polygon);
    if (number < 0)
        return polygon->computeNormal();
    const auto i = static_cast<std::size_t>(number);
    if ((known_[i] & faceNormalKnown) == 0) {
        faceNormals_[i] = polygon->computeNormal();
        known_[i] = static_cast<char>(known_[i] | faceNormalKnown);
    }
    return faceNormals_[i];
}

double CornerNormals::area(const Polygon* polygon) {
    const std::int64_t number = fans_.numberOf(polygon);
    if (number < 0)
        return polygon->area();
    const auto i = static_cast<std::size_t>(number);
    if ((known_[i] & areaKnown) == 0) {
        areas_[i] = polygon->area();
        known_[i] = static_cast<char>(known_[i] | areaKnown);
    }
    return areas_[i];
}

void CornerNormals::compute(Vertex* vertex, const std::vector<PolygonFans::Corner>& fan,
                            std::vector<Geom::Point3>& normals) {
    normals.assign(fan.size(), Geom::Point3{});
    edgesTried_ = false;
    edgesKnown_ = false;
    for (std::size_t k = 0; k < fan.size(); ++k) {
        Polygon* polygon = fan[k].polygon;
        if (useStored_)
            if (Element::AttributeRecord* record = vertex->findAttributeRecord(TypeCode::NormalAttribute, polygon->getMesh())) {
                try {
                    const auto* stored = static_cast<const NormalAttribute*>(record->getAttribute());
                    normals[k] = stored->getValue(polygon, vertex).toPoint3();
                    continue;
                } catch (const Exception&) {
                    // Computed from the neighbourhood instead.
                }
            }
        normals[k] = smoothed(polygon, vertex);
    }
}

bool CornerNormals::stopsSmoothing(std::size_t edge) {
    if (stops_[edge] < 0) {
        Edge* e = edges_[edge];
        stops_[edge] = e->isBoundary() ||
                               Geom::angleBetween(faceNormal(e->getFirstPolygon()), faceNormal(e->getSecondPolygon())) >
                                   angleLimit_
                           ? 1
                           : 0;
    }
    return stops_[edge] != 0;
}

Geom::Point3 CornerNormals::smoothed(Polygon* polygon, Vertex* vertex) {
    if (!edgesTried_) {
        edgesTried_ = true;
        try {
            edges_ = vertex->getOrderedEdges();
            stops_.assign(edges_.size(), -1);
            edgesKnown_ = true;
        } catch (const Exception&) {
            edgesKnown_ = false;
        }
    }
    if (!edgesKnown_)
        return faceNormal(polygon);
    const auto indexOf = [this](const Edge* edge) {
        return static_cast<std::int64_t>(std::find(edges_.begin(), edges_.end(), edge) - edges_.begin());
    };
    const auto count = static_cast<std::int64_t>(edges_.size());
    std::int64_t a = indexOf(polygon->getOutgoingEdge(vertex));
    std::int64_t b = indexOf(polygon->getIncomingEdge(vertex));
    if (a == count || b == count)
        return faceNormal(polygon);
    while (a != b && !stopsSmoothing(static_cast<std::size_t>(a)))
        a = (a + count - 1) % count;
    while (a != b && !stopsSmoothing(static_cast<std::size_t>(b)))
        b = (b + 1) % count;
    double total = 0;
    Geom::Point3 normal;
    std::int64_t k = a;
    do {
        Polygon* around = polygonLeavingAlong(edges_[static_cast<std::size_t>(k)], vertex);
        if (around == nullptr)
            return faceNormal(polygon);
        double w = 0;
        try {
            w = around->getAngleAtVertex(vertex);
        } catch (const Exception&) {
            return faceNormal(polygon);
        }
        if (areaWeighted_)
            w *= area(around);
        if (std::fabs(w) < 1e-12) {
            Core::printDebug("degenerated triangle\n");
        } else {
            normal = (faceNormal(around) * w + normal * total) * (1 / (w + total));
            total += w;
            if (std::isnan(normal.x) || std::isnan(normal.y) || std::isnan(normal.z))
                Core::printDebug("invalid normal\n");
        }
        k = (k + 1) % count;
    } while (k != b);
    return normal.normalized();
}

} // namespace Ormel::Polygonal
