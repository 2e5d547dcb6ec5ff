#include "Polygonal/Elements/CornerNormals.h"

#include "Core/Logging/Log.h"
#include "Geom/PolygonMeasures.h"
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

// Polygon::computeNormal over the corners read once.
Geom::Point3 CornerNormals::faceNormalOf(std::uint32_t number) {
    if ((known_[number] & faceNormalKnown) == 0) {
        const Polygon* polygon = fans_.getPolygons()[number];
        Vertex* const* c = fans_.cornersOf(number);
        Geom::Point3 normal;
        if (polygon->edgeCount() == 3)
            Geom::triangleNormal(normal, c[0]->position, c[1]->position, c[2]->position);
        else
            Geom::quadrangleNormal(normal, c[0]->position, c[1]->position, c[2]->position, c[3]->position);
        faceNormals_[number] = normal;
        known_[number] = static_cast<char>(known_[number] | faceNormalKnown);
    }
    return faceNormals_[number];
}

double CornerNormals::areaOf(std::uint32_t number) {
    if ((known_[number] & areaKnown) == 0) {
        areas_[number] = fans_.getPolygons()[number]->area();
        known_[number] = static_cast<char>(known_[number] | areaKnown);
    }
    return areas_[number];
}

Geom::Point3 CornerNormals::faceNormalAround(const Polygon* polygon, const std::vector<PolygonFans::Corner>& fan) {
    for (const PolygonFans::Corner& corner : fan)
        if (corner.polygon == polygon)
            return faceNormalOf(corner.number);
    return polygon->computeNormal();
}

void CornerNormals::compute(Vertex* vertex, const std::vector<PolygonFans::Corner>& fan,
                            std::vector<Geom::Point3>& normals) {
    normals.assign(fan.size(), Geom::Point3{});
    bool prepared = false;
    for (std::size_t s = 0; s < fan.size(); ++s) {
        Polygon* polygon = fan[s].polygon;
        if (useStored_)
            if (Element::AttributeRecord* record =
                    vertex->findAttributeRecord(TypeCode::NormalAttribute, polygon->getMesh())) {
                try {
                    const auto* stored = static_cast<const NormalAttribute*>(record->getAttribute());
                    normals[s] = stored->getValue(polygon, vertex).toPoint3();
                    continue;
                } catch (const Exception&) {
                    // Computed from the neighbourhood instead.
                }
            }
        if (!prepared) {
            prepare(vertex, fan);
            prepared = true;
        }
        normals[s] = smoothed(fan, s);
    }
}

std::size_t CornerNormals::slotOf(const Polygon* polygon, const std::vector<PolygonFans::Corner>& fan) {
    std::size_t s = 0;
    while (s < fan.size() && fan[s].polygon != polygon)
        ++s;
    return s;
}

Edge* CornerNormals::outgoingOf(Polygon* polygon, Vertex* vertex, const std::vector<PolygonFans::Corner>& fan) const {
    const std::size_t s = slotOf(polygon, fan);
    return s < fan.size() ? outgoingEdges_[s] : polygon->getOutgoingEdge(vertex);
}

Edge* CornerNormals::incomingOf(Polygon* polygon, Vertex* vertex, const std::vector<PolygonFans::Corner>& fan) const {
    const std::size_t s = slotOf(polygon, fan);
    return s < fan.size() ? incomingEdges_[s] : polygon->getIncomingEdge(vertex);
}

// The steps of Vertex::getOrderedEdges and its turning walk, with the
// polygons' edges at the vertex taken from the fan.
bool CornerNormals::orderEdges(Vertex* vertex, const std::vector<PolygonFans::Corner>& fan) {
    edges_.clear();
    if (vertex->getConnectivity() == Element::NonManifold)
        return false;
    for (const Core::LinkedList<Element*>* node = vertex->getIncidentElements(); node != nullptr; node = node->next) {
        auto* edge = static_cast<Edge*>(node->value);
        if (!edge->isBoundary() && !edge->isConsistentlyOriented())
            return false;
    }
    // The start: the last polygon leaving along a boundary edge, else the
    // first leaving along a manifold edge, in Vertex::getPolygons order.
    Polygon* polygon = nullptr;
    Edge* start = nullptr;
    candidates_.clear();
    for (const Core::LinkedList<Element*>* edge = vertex->getIncidentElements(); edge != nullptr; edge = edge->next)
        for (const Core::LinkedList<Element*>* node = edge->value->getIncidentElements(); node != nullptr;
             node = node->next) {
            auto* candidate = static_cast<Polygon*>(node->value);
            if (std::find(candidates_.begin(), candidates_.end(), candidate) != candidates_.end())
                continue;
            candidates_.push_back(candidate);
            Edge* outgoing = outgoingOf(candidate, vertex, fan);
            if (outgoing->isBoundary()) {
                polygon = candidate;
                start = outgoing;
            } else if (outgoing->isManifold()) {
                if (start == nullptr) {
                    polygon = candidate;
                    start = outgoing;
                }
            } else {
                return false;
            }
        }
    if (start == nullptr)
        return true;
    Edge* edge = start;
    for (;;) {
        edges_.push_back(edge);
        Edge* outgoing = outgoingOf(polygon, vertex, fan);
        Edge* next = edge == outgoing ? incomingOf(polygon, vertex, fan) : outgoing;
        Polygon* across = next != nullptr ? next->getOtherPolygon(polygon) : nullptr;
        if (next == nullptr || next == start)
            break;
        if (across == nullptr) {
            edges_.push_back(next);
            break;
        }
        edge = next;
        polygon = across;
    }
    return true;
}

void CornerNormals::prepare(Vertex* vertex, const std::vector<PolygonFans::Corner>& fan) {
    // Per fan corner, from the corners read once: the outgoing edge starts
    // at the first corner on the vertex, the incoming edge ends there, and
    // the corner angle is Polygon::getAngleAtVertex's (the first corner on
    // the vertex after corner 0, then corner 0).
    outgoingEdges_.resize(fan.size());
    incomingEdges_.resize(fan.size());
    outgoing_.resize(fan.size());
    incoming_.resize(fan.size());
    std::vector<double>& angles = angles_;
    angles.assign(fan.size(), 0);
    for (std::size_t s = 0; s < fan.size(); ++s) {
        const Polygon* polygon = fan[s].polygon;
        Vertex* const* c = fans_.cornersOf(fan[s].number);
        const std::int32_t n = polygon->edgeCount();
        std::int32_t out = 0;
        while (out < n && c[out] != vertex)
            ++out;
        std::int32_t in = 0;
        while (in < n && c[(in + 1) % n] != vertex)
            ++in;
        outgoingEdges_[s] = out < n ? polygon->getEdge(out) : nullptr;
        incomingEdges_[s] = in < n ? polygon->getEdge(in) : nullptr;
        if (in < n)
            angles[s] = Geom::angleBetween(c[in]->position - vertex->position,
                                           c[(in + 2) % n]->position - vertex->position);
    }
    edgesKnown_ = orderEdges(vertex, fan);
    if (!edgesKnown_)
        return;
    const std::size_t count = edges_.size();
    const auto positionOf = [this](const Edge* edge) {
        return static_cast<std::int64_t>(std::find(edges_.begin(), edges_.end(), edge) - edges_.begin());
    };
    for (std::size_t s = 0; s < fan.size(); ++s) {
        outgoing_[s] = positionOf(outgoingEdges_[s]);
        incoming_[s] = positionOf(incomingEdges_[s]);
    }
    stops_.assign(count, -1);
    leaving_.assign(count, nullptr);
    weighed_.assign(count, 0);
    weights_.assign(count, 0);
    leavingNormals_.assign(count, Geom::Point3{});
    for (std::size_t k = 0; k < count; ++k) {
        Edge* edge = edges_[k];
        // The first of the edge's polygons that leaves the vertex along it.
        std::size_t found = fan.size();
        bool listed = true;
        for (Polygon* polygon : {edge->getFirstPolygon(), edge->getSecondPolygon()}) {
            if (polygon == nullptr)
                continue;
            std::size_t s = 0;
            while (s < fan.size() && fan[s].polygon != polygon)
                ++s;
            if (s == fan.size()) {
                listed = false;
                break;
            }
            if (outgoingEdges_[s] == edge) {
                found = s;
                break;
            }
        }
        if (!listed) {
            // A polygon the fan does not list: asked directly.
            Polygon* polygon = polygonLeavingAlong(edge, vertex);
            leaving_[k] = polygon;
            if (polygon == nullptr)
                continue;
            try {
                double w = polygon->getAngleAtVertex(vertex);
                if (areaWeighted_)
                    w *= polygon->area();
                weights_[k] = w;
                weighed_[k] = 1;
            } catch (const Exception&) {
                weighed_[k] = 0;
            }
            leavingNormals_[k] = polygon->computeNormal();
            continue;
        }
        if (found == fan.size())
            continue;
        leaving_[k] = fan[found].polygon;
        double w = angles[found];
        if (areaWeighted_)
            w *= areaOf(fan[found].number);
        weights_[k] = w;
        weighed_[k] = 1;
        leavingNormals_[k] = faceNormalOf(fan[found].number);
    }
}

bool CornerNormals::stopsSmoothing(std::size_t edge, const std::vector<PolygonFans::Corner>& fan) {
    if (stops_[edge] < 0) {
        Edge* e = edges_[edge];
        const bool stops =
            e->isBoundary() ||
            Geom::angleBetween(faceNormalAround(e->getFirstPolygon(), fan), faceNormalAround(e->getSecondPolygon(), fan)) >
                angleLimit_;
        stops_[edge] = stops ? 1 : 0;
    }
    return stops_[edge] != 0;
}

Geom::Point3 CornerNormals::smoothed(const std::vector<PolygonFans::Corner>& fan, std::size_t s) {
    const std::uint32_t own = fan[s].number;
    if (!edgesKnown_)
        return faceNormalOf(own);
    const auto count = static_cast<std::int64_t>(edges_.size());
    std::int64_t a = outgoing_[s];
    std::int64_t b = incoming_[s];
    if (a == count || b == count)
        return faceNormalOf(own);
    const auto before = [count](std::int64_t i) { return i == 0 ? count - 1 : i - 1; };
    const auto after = [count](std::int64_t i) { return i + 1 == count ? 0 : i + 1; };
    while (a != b && !stopsSmoothing(static_cast<std::size_t>(a), fan))
        a = before(a);
    while (a != b && !stopsSmoothing(static_cast<std::size_t>(b), fan))
        b = after(b);
    double total = 0;
    Geom::Point3 normal;
    std::int64_t k = a;
    do {
        const auto at = static_cast<std::size_t>(k);
        if (leaving_[at] == nullptr || weighed_[at] == 0)
            return faceNormalOf(own);
        const double w = weights_[at];
        if (std::fabs(w) < 1e-12) {
            Core::printDebug("degenerated triangle\n");
        } else {
            normal = (leavingNormals_[at] * w + normal * total) * (1 / (w + total));
            total += w;
            if (std::isnan(normal.x) || std::isnan(normal.y) || std::isnan(normal.z))
                Core::printDebug("invalid normal\n");
        }
        k = after(k);
    } while (k != b);
    return normal.normalized();
}

} // namespace Ormel::Polygonal
