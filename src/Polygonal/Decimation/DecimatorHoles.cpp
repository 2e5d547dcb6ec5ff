// The hole a removed surface vertex leaves: its loops, their filling with
// normal-guided triangles, the attribute values handed on, the marks the
// validators read, and the thinning of the geometric samples that pile up
// on new triangles.

#include "Polygonal/Decimation/Decimator.h"

#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Polygonal/Attributes/Flags/TessellationFlagAttribute.h"
#include "Polygonal/Attributes/GeometricSkin/GeometricSkinAttribute.h"
#include "Polygonal/Attributes/GeometricSkin/SkinGeometry.h"
#include "Polygonal/Editing/PolygonGapFiller.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <algorithm>
#include <map>

namespace Ormel::Polygonal {

namespace {

// Corner normals handed to the filler: the stored ones when there are,
// else smoothed up to edges sharper than this (radians).
constexpr double holeNormalAngle = 0.7;

Geom::Point3 holeCornerNormal(Polygon* polygon, Vertex* vertex) {
    return polygon->getVertexNormal(vertex, true, holeNormalAngle, false);
}

// (Polygon::indexOfVertex throws for a vertex that is no corner.)
bool polygonHasCorner(const Polygon& polygon, const Vertex* vertex) {
    for (std::int32_t i = 0; i < polygon.vertexCount(); ++i)
        if (polygon.getVertex(i) == vertex)
            return true;
    return false;
}

} // namespace

std::vector<Decimator::Hole> Decimator::getHoles(Vertex* vertex, Vertex* first, Vertex* second) {
    Edge* edgeS = vertex->getEdgeTo(first);
    Edge* edgeT = vertex->getEdgeTo(second);
    if (edgeS == nullptr || edgeT == nullptr ||
        edgeS->incidentElementCount() != edgeT->incidentElementCount())
        throw ExceptionPolygonal("invalid configuration for get holes", "", "", 0);
    std::vector<Hole> holes;
    for (Element* element : edgeS->getIncidentElementVector()) {
        auto* polygon = static_cast<Polygon*>(element);
        Hole hole;
        const bool reversed = polygon->getIncomingEdge(vertex) == edgeS;
        hole.loop.push_back(first);
        hole.normals.push_back(holeCornerNormal(polygon, first));
        Edge* edge = edgeS;
        do {
            edge = polygon->getOtherEdgeAtVertex(edge, vertex);
            if (edge == nullptr)
                throw ExceptionShouldNotHappen("Should not happen", "", "", 0);
            hole.oldPolygons.push_back(polygon);
            if (polygon->isQuadrangle()) {
                Vertex* opposite = polygon->getOppositeVertex(polygon->indexOfVertex(vertex));
                hole.loop.push_back(opposite);
                hole.normals.push_back(holeCornerNormal(polygon, opposite));
            }
            Vertex* far = edge->getOtherVertex(vertex);
            hole.loop.push_back(far);
            hole.normals.push_back(holeCornerNormal(polygon, far));
            polygon = edge->getOtherPolygon(polygon);
            if (edge == edgeS)
                throw ExceptionShouldNotHappen("Should not happen", "", "", 0);
        } while (edge->isManifold() && edge != edgeT && polygon != nullptr);
        if (reversed) {
            std::reverse(hole.loop.begin(), hole.loop.end());
            std::reverse(hole.normals.begin(), hole.normals.end());
        }
        holes.push_back(std::move(hole));
    }
    return holes;
}

bool Decimator::remeshHole(Vertex* vertex, PolygonGroups& oldGroups, PolygonGroups& newGroups, Edge*& newFeatureEdge,
                           Vertex* first, Vertex* second) {
    newFeatureEdge = nullptr;
    if (first != nullptr && second != nullptr) {
        if (first == second)
            return false;
        const bool feature = vertex->hasFlag(Element::FeatureMark);
        Edge* existing = first->getEdgeTo(second);
        if (feature && existing != nullptr && existing->hasFlag(Element::FeatureMark))
            return false;
        std::vector<Hole> holes = getHoles(vertex, first, second);
        for (const Hole& hole : holes)
            oldGroups.push_back(hole.oldPolygons);
        for (const Hole& hole : holes) {
            newGroups.emplace_back();
            const auto size = static_cast<std::int32_t>(hole.loop.size());
            if (size > maxConstrainedLoop)
                throw ExceptionPolygonal("a gap size exceeded %d vertices and has been swipped", "", "", 0,
                                         maxConstrainedLoop);
            if (size < 3)
                continue;
            PolygonGapFillerNormal filler(tessellation_, hole.loop, hole.normals, false);
            if (!filler.fillHole(newGroups.back())) {
                Core::printDebug("unable to fill a sub gap of %d vertices\n", size);
                throw ExceptionPolygonal("unable to fill a gap", "", "", 0);
            }
            transferAttributes(hole.oldPolygons, newGroups.back());
        }
        if (feature) {
            newFeatureEdge = first->getEdgeTo(second);
            if (newFeatureEdge == nullptr || newFeatureEdge->hasFlag(Element::FeatureMark)) {
                newFeatureEdge = nullptr;
                throw ExceptionPolygonal("error while remeshing after removing vertex %d", "", "", 0,
                                         static_cast<int>(vertex->getId()));
            }
        }
        return true;
    }

    const std::vector<Vertex*> ring = vertex->getOrderedNeighbours();
    const std::vector<Polygon*> around = vertex->getPolygons();
    const auto size = static_cast<std::int32_t>(ring.size());
    // The filler's table is quadratic and its preparation cubic in the
    // ring's length: a ring it would refuse fails here, quietly.
    if (size > IGapFillerNormal::maxLoopSize) {
        Core::printDebug("unable to fill a gap of %d vertices\n", size);
        return false;
    }
    std::vector<Geom::Point3> normals;
    for (Vertex* corner : ring) {
        Polygon* polygon = nullptr;
        if (Edge* spoke = vertex->getEdgeTo(corner); spoke != nullptr && spoke->getIncidentElements() != nullptr)
            polygon = static_cast<Polygon*>(spoke->getIncidentElements()->value);
        if (polygon == nullptr)
            for (Polygon* candidate : around)
                if (polygonHasCorner(*candidate, corner)) {
                    polygon = candidate;
                    break;
                }
        normals.push_back(polygon != nullptr ? holeCornerNormal(polygon, corner) : vertex->computeNormal());
    }
    std::vector<Polygon*> created;
    PolygonGapFillerNormal filler(tessellation_, ring, normals, false);
    if (!filler.fillHole(created)) {
        Core::printDebug("unable to fill a gap of %d vertices\n", size);
        return false;
    }
    oldGroups.push_back(around);
    transferAttributes(around, created);
    newGroups.push_back(std::move(created));
    return true;
}

void Decimator::transferAttributes(const std::vector<Polygon*>& oldPolygons, const std::vector<Polygon*>& newPolygons) {
    std::vector<TessellationElementAttribute*> attributes;
    auto gather = [&attributes](const Element& element) {
        for (const auto* node = element.getAttributeRecords(); node != nullptr; node = node->next) {
            TessellationElementAttribute* attribute = node->value->getAttribute();
            if (attribute == nullptr || attribute->isKindOf(TypeCode::GeometricSkinAttribute))
                continue;
            if (std::find(attributes.begin(), attributes.end(), attribute) == attributes.end())
                attributes.push_back(attribute);
        }
    };
    VertexPolygons users;
    Vertex* firstVertex = nullptr;
    auto earlier = [](const Vertex* a, const Vertex* b) {
        return a->getId() != b->getId() ? a->getId() < b->getId() : std::less<const Vertex*>()(a, b);
    };
    for (Polygon* polygon : oldPolygons) {
        gather(*polygon);
        for (std::int32_t i = 0; i < polygon->vertexCount(); ++i) {
            Vertex* corner = polygon->getVertex(i);
            auto& list = users[corner];
            if (list.empty())
                gather(*corner);
            list.push_back(polygon);
            if (firstVertex == nullptr || earlier(corner, firstVertex))
                firstVertex = corner;
        }
    }
    for (Polygon* polygon : newPolygons)
        for (TessellationElementAttribute* attribute : attributes) {
            if (attribute->isKindOf(TypeCode::TessellationPolyFlagAttribute)) {
                // A patch or polygon flag follows the first old polygon of
                // the first vertex.
                auto* flag = static_cast<TessellationFlagAttribute*>(attribute);
                const auto& source = users[firstVertex];
                if (!source.empty() && flag->isFlagged(source.front()) && !flag->isFlagged(polygon))
                    flag->setFlag(polygon);
                continue;
            }
            attribute->initPolygonValues(polygon, users);
        }
}

void Decimator::markHole(Vertex* vertex, const PolygonGroups& oldGroups, const PolygonGroups& newGroups) {
    for (const auto& group : oldGroups)
        for (Polygon* polygon : group) {
            polygon->setProcessFlag(Element::ProcessMark1);
            for (std::int32_t i = 0; i < polygon->edgeCount(); ++i) {
                Edge* edge = polygon->getEdge(i);
                if (edge->hasProcessFlag(Element::ProcessMark1) || edge->hasProcessFlag(Element::ProcessMark2))
                    continue;
                const bool spoke = edge->getFirstVertex() == vertex || edge->getSecondVertex() == vertex;
                edge->setProcessFlag(spoke ? Element::ProcessMark1 : Element::ProcessMark2);
            }
        }
    for (const auto& group : newGroups)
        for (Polygon* polygon : group) {
            polygon->setProcessFlag(Element::ProcessMark2);
            for (std::int32_t i = 0; i < polygon->edgeCount(); ++i) {
                Edge* edge = polygon->getEdge(i);
                if (!edge->hasProcessFlag(Element::ProcessMark1) && !edge->hasProcessFlag(Element::ProcessMark2))
                    edge->setProcessFlag(Element::ProcessMark1);
            }
        }
}

void Decimator::unmarkHole(Vertex*, const PolygonGroups& oldGroups, const PolygonGroups& newGroups) {
    auto clearEdges = [](Polygon* polygon) {
        for (std::int32_t i = 0; i < polygon->edgeCount(); ++i) {
            polygon->getEdge(i)->clearProcessFlag(Element::ProcessMark1);
            polygon->getEdge(i)->clearProcessFlag(Element::ProcessMark2);
        }
    };
    for (const auto& group : oldGroups)
        for (Polygon* polygon : group) {
            polygon->clearProcessFlag(Element::ProcessMark1);
            clearEdges(polygon);
        }
    for (const auto& group : newGroups)
        for (Polygon* polygon : group) {
            polygon->clearProcessFlag(Element::ProcessMark2);
            clearEdges(polygon);
        }
}

void Decimator::pruneSkinSamples(Polygon* polygon) {
    using GeometricSample = GeometricSkinAttribute::GeometricSkinElementAttribute;
    if (!polygon->isTriangle())
        throw ExceptionShouldNotHappen("Should not happen", "", "", 0);
    std::vector<GeometricSample*> samples = GeometricSkinAttribute::collectRecords(*polygon);
    if (samples.size() < 6)
        return;
    // Held here while off the triangle, so that none goes before it is
    // kept or let go.
    for (GeometricSample* sample : samples)
        sample->retain();
    for (GeometricSample* sample : samples)
        polygon->removeElementAttribute(sample, false);
    const Geom::Point3 a = polygon->getVertex(0)->position;
    const Geom::Point3 b = polygon->getVertex(1)->position;
    const Geom::Point3 c = polygon->getVertex(2)->position;
    const Geom::Point3 normal = polygon->computeNormal();
    std::vector<Geom::Point3> projections;
    for (GeometricSample* sample : samples)
        projections.push_back(closestPointOnTriangle(sample->point, a, b, c));
    const Geom::Point3 corners[3] = {a, b, c};
    std::vector<bool> kept(samples.size(), false);
    for (int k = 0; k < 3; ++k) {
        const Geom::Point3& start = corners[k];
        const Geom::Point3& end = corners[(k + 1) % 3];
        std::int64_t above = -1;
        std::int64_t below = -1;
        double aboveWeight = -1;
        double belowWeight = 0;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            if (kept[i])
                continue;
            const Geom::Point3 offset = samples[i]->point - projections[i];
            const Geom::Point3 direction = end - start;
            const double length2 = direction.dot(direction);
            const double t = length2 > 0 ? std::clamp((projections[i] - start).dot(direction) / length2, 0.0, 1.0) : 0.0;
            const double edgeDistance = (projections[i] - (start + direction * t)).length();
            // Samples on the normal's side weigh positive, the others negative.
            const double side = offset.dot(normal) >= 0 ? 1.0 : -1.0;
            const double weight = side * offset.length() * edgeDistance;
            if (weight >= 0) {
                if (weight > aboveWeight) {
                    aboveWeight = weight;
                    above = static_cast<std::int64_t>(i);
                }
            } else if (weight < belowWeight) {
                belowWeight = weight;
                below = static_cast<std::int64_t>(i);
            }
        }
        for (std::int64_t chosen : {above, below})
            if (chosen >= 0) {
                kept[static_cast<std::size_t>(chosen)] = true;
                polygon->addElementAttribute(samples[static_cast<std::size_t>(chosen)]);
            }
    }
    for (GeometricSample* sample : samples)
        sample->release();
}

} // namespace Ormel::Polygonal
