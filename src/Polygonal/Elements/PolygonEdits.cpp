// Polygon edits: triangulation of quadrangles, fan splits at a vertex, and
// the pairing of triangles into quadrangles.

#include "Geom/PolygonMeasures.h"
#include "Polygonal/Attributes/Framework/TessellationPolyVertexFieldAttribute.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Ormel::Polygonal {

namespace {

Geom::Point3 mean(const Geom::Point3& a, const Geom::Point3& b, const Geom::Point3& c) {
    return (a + b + c) * (1.0 / 3.0);
}

double splitScore(const Geom::Point3& a, const Geom::Point3& b, const Geom::Point3& c, const Geom::Point3& na,
                  const Geom::Point3& nb, const Geom::Point3& nc) {
    Geom::Point3 normal;
    Geom::triangleNormal(normal, a, b, c);
    return normal.dot(mean(na, nb, nc));
}

} // namespace

std::vector<std::array<Vertex*, 3>> Polygon::triangulate() {
    if (isTriangle())
        return {{getVertex(0), getVertex(1), getVertex(2)}};
    std::array<Vertex*, 4> v{getVertex(0), getVertex(1), getVertex(2), getVertex(3)};
    std::array<Geom::Point3, 4> p{};
    std::array<Geom::Point3, 4> n{};
    for (std::size_t i = 0; i < 4; ++i) {
        p[i] = v[i]->position;
        n[i] = getVertexNormal(v[i], true, 0.7, false);
    }
    const double alongFirst =
        splitScore(p[0], p[1], p[2], n[0], n[1], n[2]) + splitScore(p[0], p[2], p[3], n[0], n[2], n[3]);
    const double alongSecond =
        splitScore(p[0], p[1], p[3], n[0], n[1], n[3]) + splitScore(p[1], p[2], p[3], n[1], n[2], n[3]);
    if (alongFirst > alongSecond)
        return {{v[0], v[1], v[2]}, {v[0], v[2], v[3]}};
    return {{v[0], v[1], v[3]}, {v[3], v[1], v[2]}};
}

void Polygon::splitIntoTriangles() {
    if (isTriangle())
        return;
    for (const auto& triple : triangulate()) {
        Triangle* triangle = Tessellation::createTriangle(getMesh(), triple[0], triple[1], triple[2]);
        triangle->copyAttributesFromPolygon(this);
    }
    destroyIfRequested(Core::Entity::deletion);
}

void Polygon::splitAtVertex(Vertex* vertex, std::vector<Polygon*>* created, bool destroyThis) {
    const std::int32_t n = edgeCount();
    std::vector<Vertex*> corners;
    for (std::int32_t i = 0; i < n; ++i)
        corners.push_back(getVertex(i));
    // The corner attributes met at any corner, each once, in corner order.
    std::vector<AttributeRecord*> cornerRecords;
    for (Vertex* corner : corners)
        corner->collectCornerRecords(cornerRecords);
    std::vector<TessellationPolyVertexFieldAttribute*> cornerAttributes;
    for (AttributeRecord* record : cornerRecords) {
        auto* attribute = static_cast<TessellationPolyVertexFieldAttribute*>(record->getAttribute());
        if (std::find(cornerAttributes.begin(), cornerAttributes.end(), attribute) == cornerAttributes.end())
            cornerAttributes.push_back(attribute);
    }
    const Geom::Point2 at = getParametersOfPoint(vertex->position);
    for (std::int32_t i = 0; i < n; ++i) {
        Vertex* a = corners[static_cast<std::size_t>(i)];
        Vertex* b = corners[static_cast<std::size_t>((i + 1) % n)];
        Triangle* triangle = Tessellation::createTriangle(getMesh(), a, b, vertex);
        std::vector<AttributeRecord*> records;
        for (const AttributeRecordNode* node = getAttributeRecords(); node != nullptr; node = node->next)
            records.push_back(node->value);
        for (AttributeRecord* record : records)
            if (TessellationElementAttribute* attribute = record->getAttribute())
                attribute->copyRecord(record, triangle);
        for (TessellationPolyVertexFieldAttribute* attribute : cornerAttributes) {
            attribute->copyCornerValueFrom(attribute, this, a, triangle, a);
            attribute->copyCornerValueFrom(attribute, this, b, triangle, b);
            attribute->setValueFromPolygonPoint(attribute, this, at.x, at.y, triangle, vertex);
        }
        if (created != nullptr)
            created->push_back(triangle);
    }
    if (destroyThis)
        destroyIfRequested(Core::Entity::deletion);
}

Quadrangle* Polygon::mergeWithTriangle(Triangle* other, bool removeBoth, std::vector<Element*>* removed) {
    if (!isTriangle() || other == nullptr || other == this)
        return nullptr;
    Edge* shared = nullptr;
    std::int32_t sharedCount = 0;
    for (std::int32_t i = 0; i < 3; ++i)
        for (std::int32_t j = 0; j < 3; ++j)
            if (getEdge(i) == other->getEdge(j)) {
                shared = getEdge(i);
                ++sharedCount;
            }
    if (sharedCount != 1)
        return nullptr;
    const std::int32_t i = indexOfEdge(shared);
    const std::int32_t j = other->indexOfEdge(shared);
    if (runsFromFirstVertex(i) == other->runsFromFirstVertex(j))
        return nullptr;
    Vertex* start = getVertex(i);
    Vertex* end = getVertex((i + 1) % 3);
    Vertex* opposite = getOppositeVertex(i);
    Vertex* across = other->getOppositeVertex(j);
    Quadrangle* quadrangle = Tessellation::createQuadrangle(getMesh(), end, opposite, start, across);
    quadrangle->copyAttributesFromPolygon(this);
    quadrangle->copyAttributesFromPolygon(other);
    if (removeBoth) {
        other->remove(removed, true);
        remove(removed, true);
    }
    return quadrangle;
}

Triangle* Polygon::findMergePartner(double maxNormalAngle, double minAngle, double maxAngle) {
    if (!isTriangle())
        return nullptr;
    Triangle* best = nullptr;
    double bestDeviation = 0;
    for (std::int32_t i = 0; i < 3; ++i) {
        Edge* edge = getEdge(i);
        if (edge->hasFlag(FeatureMark))
            continue;
        Vertex* start = getVertex(i);
        Vertex* end = getVertex((i + 1) % 3);
        Vertex* opposite = getOppositeVertex(i);
        for (Element* element : edge->getIncidentElementVector()) {
            auto* candidate = dynamic_cast<Triangle*>(element);
            if (candidate == nullptr || candidate == this || candidate->getMesh() != getMesh())
                continue;
            const std::int32_t j = candidate->indexOfEdge(edge);
            if (candidate->runsFromFirstVertex(j) == runsFromFirstVertex(i))
                continue;
            if (Geom::angleBetween(computeNormal(), candidate->computeNormal()) > maxNormalAngle)
                continue;
            double smallest = 0;
            double largest = 0;
            const double deviation = Geom::polygonAngleDeviation(
                {end->position, opposite->position, start->position, candidate->getOppositeVertex(j)->position},
                &smallest, &largest);
            if (smallest < minAngle || largest > maxAngle)
                continue;
            if (best == nullptr || deviation < bestDeviation) {
                best = candidate;
                bestDeviation = deviation;
            }
        }
    }
    return best;
}

} // namespace Ormel::Polygonal
