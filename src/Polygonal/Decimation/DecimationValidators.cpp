#include "Polygonal/Decimation/DecimationValidators.h"

#include "Geom/Curvature.h"
#include "Polygonal/Attributes/GeometricSkin/GeometricSkinAttribute.h"
#include "Polygonal/Attributes/GeometricSkin/SkinGeometry.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/Module/OrmelPolygonal.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace Ormel::Polygonal {

namespace {

using ValidatedGroups = Decimator::PolygonGroups;
using ValidatedFieldSample = PolyVertexFieldSkinAttribute::PolyVertexFieldSkinElementAttribute;
using ValidatedGeometricSample = GeometricSkinAttribute::GeometricSkinElementAttribute;

constexpr std::uint8_t holeOldPolygonMark = Element::ProcessMark1;
constexpr std::uint8_t holeNewPolygonMark = Element::ProcessMark2;
constexpr std::uint8_t holeSpokeMark = Element::ProcessMark1;
constexpr std::uint8_t holeRimMark = Element::ProcessMark2;

bool groupsHoldPolygons(const ValidatedGroups& groups) {
    return std::any_of(groups.begin(), groups.end(), [](const auto& group) { return !group.empty(); });
}

bool holdsRecord(const Element& element, const TessellationElementAttribute::ElementAttribute* record) {
    for (const auto* node = element.getAttributeRecords(); node != nullptr; node = node->next)
        if (node->value == record)
            return true;
    return false;
}

std::vector<Polygon*> polygonsOfEdge(const Edge& edge) {
    std::vector<Polygon*> polygons;
    for (Element* element : edge.getIncidentElementVector())
        polygons.push_back(static_cast<Polygon*>(element));
    return polygons;
}

} // namespace

// ------------------------------------------------------------ topology

std::vector<Edge*> TopologyValidator::collectNewEdges(const ValidatedGroups& newGroups) {
    std::vector<Edge*> edges;
    // The rim mark, never on an edge of a new polygon that is new itself,
    // marks the edges taken for the time of the walk.
    for (const auto& group : newGroups)
        for (Polygon* polygon : group)
            for (std::int32_t i = 0; i < polygon->edgeCount(); ++i) {
                Edge* edge = polygon->getEdge(i);
                if (!edge->hasProcessFlag(holeSpokeMark) || edge->hasProcessFlag(holeRimMark))
                    continue;
                edge->setProcessFlag(holeRimMark);
                edges.push_back(edge);
            }
    for (Edge* edge : edges)
        edge->clearProcessFlag(holeRimMark);
    return edges;
}

bool TopologyValidator::validate(Vertex* vertex, const ValidatedGroups&, const ValidatedGroups& newGroups) {
    if (!groupsHoldPolygons(newGroups))
        return vertex->isBoundary() && vertex->getPolygons().size() == 1;
    for (Edge* edge : collectNewEdges(newGroups))
        for (Polygon* polygon : polygonsOfEdge(*edge))
            if (!polygon->hasProcessFlag(holeNewPolygonMark))
                return false;
    return true;
}

// ------------------------------------------------------------ folds

FlipValidator::FlipValidator() : flatAngle(OrmelPolygonal::instance()->getFlatAngle()) {}

bool FlipValidator::validate(Vertex* vertex, const ValidatedGroups&, const ValidatedGroups& newGroups) {
    for (const auto& group : newGroups)
        for (Polygon* polygon : group)
            for (std::int32_t i = 0; i < polygon->edgeCount(); ++i) {
                Edge* edge = polygon->getEdge(i);
                if (!edge->isManifold()) {
                    std::int32_t seen = 0;
                    for (Polygon* other : polygonsOfEdge(*edge)) {
                        if (other == polygon)
                            continue;
                        if (other->hasProcessFlag(holeNewPolygonMark))
                            return false;
                        if (++seen == 2)
                            break;
                    }
                    continue;
                }
                if (edge->hasProcessFlag(holeRimMark))
                    continue;
                const double angle = edge->getAngleBetweenPolygons();
                if (!(angle > flatAngle))
                    continue;
                double spokeAngle = -1;
                for (Vertex* end : {edge->getFirstVertex(), edge->getSecondVertex()}) {
                    Edge* spoke = vertex->getEdgeTo(end);
                    if (spoke != nullptr && spoke->isManifold())
                        spokeAngle = std::max(spokeAngle, spoke->getAngleBetweenPolygons());
                }
                if (spokeAngle >= 0 && angle > std::min(spokeAngle, std::numbers::pi))
                    return false;
            }
    return true;
}

// ------------------------------------------------------------ geometric skin

bool GeometricSkinValidator::validate(Vertex* vertex, const ValidatedGroups&, const ValidatedGroups& newGroups) {
    const bool lineVertex = vertex->hasFlag(Element::FeatureMark);
    std::vector<ValidatedGeometricSample*> linePoints;
    std::vector<ValidatedGeometricSample*> surfacePoints;
    for (ValidatedGeometricSample* record : GeometricSkinAttribute::collectRecords(*vertex))
        (lineVertex ? linePoints : surfacePoints).push_back(record);
    for (Polygon* polygon : vertex->getPolygons())
        for (ValidatedGeometricSample* record : GeometricSkinAttribute::collectRecords(*polygon))
            surfacePoints.push_back(record);

    if (groupsHoldPolygons(newGroups))
        for (ValidatedGeometricSample* record : surfacePoints) {
            const double tolerance = record->owner->getSurfacicTolerance();
            double best = 1e12;
            Polygon* nearest = nullptr;
            for (const auto& group : newGroups)
                for (Polygon* polygon : group) {
                    const double distance = distanceToPolygonSurface(*polygon, record->point);
                    if (distance < tolerance && distance < best) {
                        best = distance;
                        nearest = polygon;
                    }
                }
            if (nearest == nullptr)
                return false;
            nearest->addElementAttribute(record);
        }

    if (lineVertex && lineEdge != nullptr) {
        for (Element* element : vertex->getIncidentElementVector())
            if (element->hasFlag(Element::FeatureMark))
                for (ValidatedGeometricSample* record : GeometricSkinAttribute::collectRecords(*element))
                    linePoints.push_back(record);
        for (ValidatedGeometricSample* record : linePoints) {
            if (distanceToEdgeSegment(*lineEdge, record->point) > record->owner->getLineicTolerance())
                return false;
            lineEdge->addElementAttribute(record);
        }
    }
    return true;
}

bool GeometricSkinValidator::validateLine(Vertex* vertex, Edge* newEdge) {
    std::vector<ValidatedGeometricSample*> records = GeometricSkinAttribute::collectRecords(*vertex);
    for (Element* element : vertex->getIncidentElementVector())
        for (ValidatedGeometricSample* record : GeometricSkinAttribute::collectRecords(*element))
            records.push_back(record);
    for (ValidatedGeometricSample* record : records) {
        if (distanceToEdgeSegment(*newEdge, record->point) > record->owner->getLineicTolerance())
            return false;
        newEdge->addElementAttribute(record);
    }
    return true;
}

// ------------------------------------------------------------ normals and texture coordinates

void AttributeDistortionValidator::initialize(Tessellation& tessellation) {
    skins.clear();
    for (TessellationAttribute* attribute : tessellation.getAllAttributes())
        if (attribute->isKindOf(TypeCode::PolyVertexFieldSkinAttribute))
            skins.push_back(static_cast<PolyVertexFieldSkinAttribute*>(attribute));
}

bool AttributeDistortionValidator::checkRecord(Polygon* polygon, ValidatedFieldSample* record) {
    if (polygon == nullptr || !polygon->isTriangle())
        return true;
    double u = 0;
    double v = 0;
    try {
        if (!triangleParameters(record->position, polygon->getVertex(0)->position, polygon->getVertex(1)->position,
                                polygon->getVertex(2)->position, u, v))
            return false;
        return record->owner->getTolerance() > record->deviation(polygon, u, v);
    } catch (const Exception&) {
        return false;
    }
}

bool AttributeDistortionValidator::validate(Vertex* vertex, const ValidatedGroups& oldGroups, const ValidatedGroups& newGroups) {
    if (skins.empty())
        return true;
    if (areaThreshold > 0) {
        double area = 0;
        for (const auto& group : oldGroups) {
            for (Polygon* polygon : group) {
                area += polygon->area();
                if (area > areaThreshold)
                    break;
            }
            if (area > areaThreshold)
                break;
        }
        if (areaThreshold > area)
            return true;
    }

    // Each old polygon to the new ones that border it along the rim.
    std::map<Polygon*, std::vector<Polygon*>> neighbours;
    for (const auto& group : newGroups)
        for (Polygon* polygon : group)
            for (std::int32_t i = 0; i < polygon->edgeCount(); ++i) {
                Edge* edge = polygon->getEdge(i);
                if (!edge->hasProcessFlag(holeRimMark))
                    continue;
                for (Polygon* other : polygonsOfEdge(*edge))
                    if (other != polygon && other->hasProcessFlag(holeOldPolygonMark)) {
                        auto& list = neighbours[other];
                        if (std::find(list.begin(), list.end(), polygon) == list.end())
                            list.push_back(polygon);
                    }
            }

    for (std::size_t g = 0; g < oldGroups.size() && g < newGroups.size(); ++g) {
        const auto& oldPolygons = oldGroups[g];
        if (oldPolygons.empty())
            continue;
        for (PolyVertexFieldSkinAttribute* skin : skins) {
            ValidatedFieldSample* sample = skin->makeVertexRecord(oldPolygons.front(), vertex);
            sample->retain();
            bool passed = true;
            for (Polygon* polygon : newGroups[g])
                if (!checkRecord(polygon, sample)) {
                    passed = false;
                    break;
                }
            sample->release();
            if (!passed)
                return false;
        }
        for (Polygon* old : oldPolygons) {
            const auto found = neighbours.find(old);
            if (found == neighbours.end())
                continue;
            std::vector<ValidatedFieldSample*> records;
            for (auto* node = old->getAttributeRecords(); node != nullptr; node = node->next) {
                TessellationElementAttribute* attribute = node->value->getAttribute();
                if (attribute != nullptr && attribute->isKindOf(TypeCode::PolyVertexFieldSkinAttribute))
                    records.push_back(static_cast<ValidatedFieldSample*>(node->value));
            }
            for (ValidatedFieldSample* record : records)
                for (Polygon* polygon : found->second) {
                    if (!holdsRecord(*polygon, record))
                        polygon->addElementAttribute(record);
                    if (!checkRecord(polygon, record))
                        return false;
                }
        }
    }
    return true;
}

// ------------------------------------------------------------ convexity

void ConvexityValidator::signedCurvatures(Vertex* vertex, double& mean, double& gaussian) {
    const std::int32_t code = vertex->getConnectivity();
    if (code != Element::Manifold && code != Element::Boundary)
        throw ExceptionPolygonal("cannot compute curvature on a non-manifold vertex", "", "", 0);
    const std::vector<Edge*> edges = vertex->getOrderedEdges();
    std::vector<Geom::Point3> ring;
    Geom::Point3 centroid;
    for (Edge* edge : edges) {
        ring.push_back(edge->getOtherVertex(vertex)->position);
        centroid = centroid + ring.back();
    }
    const bool open = !edges.empty() && edges.front()->isBoundary();
    Geom::Point3 normal;
    mean = 0;
    gaussian = 0;
    Geom::vertexCurvature(normal, vertex->position, ring, open, nullptr, &mean, &gaussian, nullptr, nullptr, nullptr,
                          nullptr);
    // The estimator gives |H|; the vertex standing out of its ring along
    // its normal is convex (H > 0), sunk below it concave.
    if (!ring.empty()) {
        centroid = centroid * (1.0 / static_cast<double>(ring.size()));
        if ((vertex->position - centroid).dot(normal) < 0)
            mean = -mean;
    }
}

bool ConvexityValidator::validate(Vertex* vertex, const ValidatedGroups&, const ValidatedGroups&) {
    if (mode == Decimator::REMOVE_BOTH)
        return true;
    double mean = 0;
    double gaussian = 0;
    signedCurvatures(vertex, mean, gaussian);
    if (gaussian < 0)
        return false;
    if (mode == Decimator::REMOVE_CONVEX_ONLY)
        return mean > -1e-12;
    return mean < 1e-12;
}

} // namespace Ormel::Polygonal
