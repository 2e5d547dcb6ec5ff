#include "Polygonal/UVIslands/UVIsland.h"

#include "Core/Exception.h"
#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Editing/EdgeFilters.h"
#include "Polygonal/Editing/FeatureEdgeMarks.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Tessellation/Tessellation.h"
#include "Polygonal/Chains/ChainBuilders.h"
#include "Polygonal/Chains/MeshChainFactories.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <tuple>

namespace Ormel::Polygonal {

namespace {

constexpr std::uint8_t islandPolygonMark = Element::ProcessMark1;

double islandCross(const Geom::Point2& o, const Geom::Point2& a, const Geom::Point2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The convex hull, counter-clockwise (monotone chain); fewer than 4 points
// are their own hull.
std::vector<Geom::Point2> islandConvexHull(std::vector<Geom::Point2> points) {
    if (points.size() < 4)
        return points;
    std::sort(points.begin(), points.end(),
              [](const Geom::Point2& a, const Geom::Point2& b) { return std::tie(a.x, a.y) < std::tie(b.x, b.y); });
    std::vector<Geom::Point2> hull(2 * points.size());
    std::size_t k = 0;
    for (const Geom::Point2& p : points) {
        while (k >= 2 && islandCross(hull[k - 2], hull[k - 1], p) <= 0)
            --k;
        hull[k++] = p;
    }
    const std::size_t lower = k + 1;
    for (auto it = points.rbegin() + 1; it != points.rend(); ++it) {
        while (k >= lower && islandCross(hull[k - 2], hull[k - 1], *it) <= 0)
            --k;
        hull[k++] = *it;
    }
    hull.resize(k - 1);
    return hull;
}

} // namespace

UVIsland::UVIsland(TextureCoordinatesAttribute* attribute, const Geom::Matrix4& matrix)
    : attribute(attribute), matrix(matrix) {}

UVIsland::UVIsland(const std::vector<Polygon*>& polygons, TextureCoordinatesAttribute* attribute,
                   const Geom::Matrix4& matrix)
    : attribute(attribute), matrix(matrix), polygons(polygons) {
    updateBounds();
}

void UVIsland::updateBounds() {
    bounds.setEmpty();
    for (const Polygon* polygon : polygons)
        for (std::int32_t corner = 0; corner < polygon->vertexCount(); ++corner)
            bounds.addPoint(attribute->getValue(polygon, polygon->getVertex(corner)).toPoint2());
}

void UVIsland::transform(const Geom::Matrix3& transform) {
    // Every value is read before any is written: corners that share one
    // value must move once.
    struct Corner {
        Polygon* polygon;
        Vertex* vertex;
        Geom::Point2 uv;
    };
    std::vector<Corner> corners;
    for (Polygon* polygon : polygons)
        for (std::int32_t i = 0; i < polygon->vertexCount(); ++i) {
            Vertex* vertex = polygon->getVertex(i);
            corners.push_back({polygon, vertex, transform.transformPoint(attribute->getValue(polygon, vertex).toPoint2())});
        }
    for (const Corner& corner : corners)
        attribute->setValue(corner.polygon, corner.vertex, UVCoords(corner.uv.x, corner.uv.y));
}

bool UVIsland::findBoundingRectangle(Geom::OrientedRect& rectangle) const {
    for (Polygon* polygon : polygons)
        polygon->setProcessFlag(islandPolygonMark);
    // The outline: UV seams, and edges that leave the island (mesh
    // boundaries, non-manifold edges, neighbours of other islands).
    std::vector<Edge*> outline;
    std::vector<Edge*> seen;
    for (Polygon* polygon : polygons)
        for (std::int32_t i = 0; i < polygon->edgeCount(); ++i) {
            Edge* edge = polygon->getEdge(i);
            if (edge->hasProcessFlag(Element::ProcessMark1 | Element::ProcessMark2))
                continue;
            Polygon* across = edge->getOtherPolygon(polygon);
            const bool leaves = across == nullptr || !across->hasProcessFlag(islandPolygonMark);
            const bool onOutline = leaves || attribute->isSeam(edge);
            edge->setProcessFlag(onOutline ? Element::ProcessMark1 : Element::ProcessMark2);
            seen.push_back(edge);
            if (onOutline)
                outline.push_back(edge);
        }
    for (Edge* edge : seen)
        edge->clearProcessFlag(Element::ProcessMark1 | Element::ProcessMark2);

    bool found = false;
    double bestArea = -1;
    try {
        MeshChainFactories factories;
        for (const MeshChain* chain : buildMeshChains(outline, factories, {})) {
            std::vector<Geom::Point2> points;
            for (const OrientedEdge& step : chain->getEdges(true)) {
                Edge* edge = step.edge;
                Vertex* at = step.getStartVertex();
                Polygon* inside = nullptr;
                for (auto* node = edge->getIncidentElements(); node != nullptr && inside == nullptr; node = node->next)
                    if (node->value->hasProcessFlag(islandPolygonMark))
                        inside = static_cast<Polygon*>(node->value);
                if (inside != nullptr)
                    points.push_back(attribute->getValue(inside, at).toPoint2());
            }
            if (points.size() < 3)
                continue;
            const Geom::OrientedRect candidate = Geom::minimumAreaRect(islandConvexHull(points));
            const double area = std::fabs(candidate.axisU.x * candidate.axisV.y - candidate.axisU.y * candidate.axisV.x);
            if (area > bestArea) {
                bestArea = area;
                rectangle = candidate;
                found = true;
            }
        }
    } catch (...) {
        for (Polygon* polygon : polygons)
            polygon->clearProcessFlag(islandPolygonMark);
        throw;
    }
    for (Polygon* polygon : polygons)
        polygon->clearProcessFlag(islandPolygonMark);
    return found;
}

void UVIsland::alignToBoundingRectangle() {
    Geom::OrientedRect rectangle;
    if (findBoundingRectangle(rectangle))
        transform(Geom::alignTransform(rectangle));
    updateBounds();
}

UVIslandSet::UVIslandSet(TextureCoordinatesAttribute* attribute, const Geom::Matrix4& matrix)
    : attributes{attribute}, matrices{matrix} {}

UVIslandSet::UVIslandSet(const std::vector<TextureCoordinatesAttribute*>& attributes,
                         std::vector<Geom::Matrix4> matrices)
    : attributes(attributes), matrices(std::move(matrices)) {
    if (this->matrices.size() < this->attributes.size())
        this->matrices.resize(this->attributes.size(), Geom::Matrix4());
}

std::vector<UVIsland> UVIslandSet::buildIslands() const {
    std::vector<UVIsland> islands;
    for (std::size_t a = 0; a < attributes.size(); ++a) {
        TextureCoordinatesAttribute* attribute = attributes[a];
        if (attribute == nullptr || attribute->getTessellation() == nullptr)
            continue;
        Tessellation& tessellation = *attribute->getTessellation();
        const ElementList<Polygon>& all = tessellation.getPolygons();
        for (Polygon* polygon = all.first(); polygon != nullptr; polygon = polygon->getNext())
            polygon->setProcessFlag(islandPolygonMark);
        AttributeEdgeFilter seams(attribute);
        markFilteredEdges({&seams}, tessellation);
        try {
            for (Polygon* seed = all.first(); seed != nullptr; seed = seed->getNext()) {
                if (!seed->hasProcessFlag(islandPolygonMark))
                    continue;
                UVIsland island(attribute, matrices[a]);
                seed->clearProcessFlag(islandPolygonMark);
                std::deque<Polygon*> queue{seed};
                while (!queue.empty()) {
                    Polygon* polygon = queue.front();
                    queue.pop_front();
                    island.polygons.push_back(polygon);
                    for (std::int32_t i = 0; i < polygon->edgeCount(); ++i) {
                        island.bounds.addPoint(attribute->getValue(polygon, polygon->getVertex(i)).toPoint2());
                        Edge* edge = polygon->getEdge(i);
                        if (edge->hasFlag(Element::FeatureMark))
                            continue;
                        Polygon* across = edge->getOtherPolygon(polygon);
                        if (across != nullptr && across->hasProcessFlag(islandPolygonMark)) {
                            across->clearProcessFlag(islandPolygonMark);
                            queue.push_back(across);
                        }
                    }
                }
                islands.push_back(std::move(island));
            }
        } catch (...) {
            for (Polygon* polygon = all.first(); polygon != nullptr; polygon = polygon->getNext())
                polygon->clearProcessFlag(islandPolygonMark);
            clearFilteredEdgeMarks(tessellation);
            throw;
        }
        clearFilteredEdgeMarks(tessellation);
    }
    return islands;
}

void UVIslandSet::repack(std::int32_t, std::int32_t, std::int32_t, std::int32_t, bool) {
    if (attributes.empty())
        return;
    throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
}

Geom::AABR boundsOfNonNullIslands(const std::vector<UVIsland>& islands) {
    Geom::AABR result;
    for (const UVIsland& island : islands) {
        if (!island.bounds.isValid())
            continue;
        const double width = island.bounds.high.x - island.bounds.low.x;
        const double height = island.bounds.high.y - island.bounds.low.y;
        if (width > 1e-12 || height > 1e-12)
            result.add(island.bounds);
    }
    return result;
}

} // namespace Ormel::Polygonal
