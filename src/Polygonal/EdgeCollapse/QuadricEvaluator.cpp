// The corner quadrics of the quadric decimation and their clean-up.

#include "Polygonal/EdgeCollapse/QuadricEvaluator.h"

#include "Core/Events/Progress.h"
#include "Core/Logging/Log.h"
#include "Core/Threads/Parallel.h"
#include "Core/Undo/UndoRedoManager.h"
#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Attributes/Fields/VertexValueFields.h"
#include "Polygonal/Attributes/Wedges/EdgeQuadricAttribute.h"
#include "Polygonal/EdgeCollapse/EdgeHeap.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <Eigen/LU>

#include <cmath>

namespace Ormel::Polygonal {

namespace {

constexpr double quadricPi = 3.141592653589793;
// Marks the vertices and edges already seen while a tessellation is set up.
constexpr std::uint8_t evaluatorSeenMark = Element::ProcessMark3;

// The triangle's unit normal, or the mean of its second and third corner
// normals when the face normal is unusable.
Geom::Point3 quadricFaceNormal(Polygon* triangle) {
    Geom::Point3 n = triangle->computeNormal();
    if (std::isnan(n.x) || n.length() < 0.1) {
        const Geom::Point3 n1 = triangle->getVertexNormal(triangle->getVertex(1), true, 0.7, false);
        const Geom::Point3 n2 = triangle->getVertexNormal(triangle->getVertex(2), true, 0.7, false);
        n = (n1 + n2) * 0.5;
    }
    return n;
}

std::vector<Geom::Point2> cornerUVsOf(const SeamTracks& uvChannels, const Polygon* polygon,
                                      const Vertex* vertex) {
    std::vector<Geom::Point2> uvs;
    uvs.reserve(uvChannels.size());
    for (const SeamTrack& track : uvChannels) {
        const UVCoords uv = track.attribute->getValueOrZero(polygon, vertex);
        uvs.emplace_back(uv.u, uv.v);
    }
    return uvs;
}

double vertexWeightOf(VertexWeightAttribute* weights, const Vertex* vertex) {
    return weights != nullptr ? weights->getValue(vertex) : 1.0;
}

} // namespace

Quadric QuadricEvaluator::triangleQuadric(Polygon* triangle, bool hasNormals, double weightOfNormals) const {
    const Geom::Point3 n = quadricFaceNormal(triangle);
    const Geom::Point3 p = triangle->centroid();
    Quadric plane(p, n);
    if (!hasNormals)
        return plane;

    Eigen::Matrix4d m = Eigen::Matrix4d::Zero();
    Eigen::Matrix<double, 4, 3> r = Eigen::Matrix<double, 4, 3>::Zero();
    for (int i = 0; i < 3; ++i) {
        const Geom::Point3& corner = triangle->getVertex(i)->position;
        m.row(i) << corner.x, corner.y, corner.z, 1.0;
        const Geom::Point3 normal =
            triangle->getVertexNormal(triangle->getVertex(i), true, 0.7, false) * weightOfNormals;
        r.row(i) << normal.x, normal.y, normal.z;
    }
    m.row(3) << n.x, n.y, n.z, 0.0;
    const Eigen::Matrix<double, 4, 3> h = m.partialPivLu().solve(r);

    Quadric::Matrix a = Quadric::Matrix::Identity(6, 6);
    a.topLeftCorner(3, 3) = plane.A;
    Quadric::Vector b = Quadric::Vector::Zero(6);
    b.head(3) = plane.b;
    double c = plane.c;
    for (int j = 0; j < 3; ++j) {
        const Eigen::Vector3d g = h.block(0, j, 3, 1);
        const double d = h(3, j);
        a.topLeftCorner(3, 3) += g * g.transpose();
        a.block(0, 3 + j, 3, 1) = -g;
        a.block(3 + j, 0, 1, 3) = -g.transpose();
        b.head(3) += d * g;
        b(3 + j) = -d;
        c += d * d;
        if (std::isnan(c))
            Core::printDebug("NaN\n");
    }
    return Quadric(std::move(a), std::move(b), c);
}

void QuadricEvaluator::addEdgeQuadricToCorner(Polygon* polygon, Vertex* vertex,
                                              const std::vector<Geom::Point2>& cornerUVs,
                                              const Quadric& quadric, Core::Mutex& wedgeMutex) {
    if (!quadric.isValid() || std::isnan(quadric.c))
        return;
    addToWedgeQuadric(polygon, vertex, AttributeQuadric(quadric, 0.0), cornerUVs, &wedgeMutex);
}

void QuadricEvaluator::accumulateTriangle(Polygon* triangle, double areaFactor, NormalAttribute* normals,
                                          const SeamTracks& uvChannels, VertexWeightAttribute* vertexWeights,
                                          Core::Mutex& wedgeMutex) const {
    const double area = triangle->area();
    const bool hasNormals = normals != nullptr;
    const Quadric faceQuadric = triangleQuadric(triangle, hasNormals, normalWeight);
    for (int i = 0; i < 3; ++i) {
        Vertex* vertex = triangle->getVertex(i);
        const double weight = triangle->getAngleAtVertex(vertex) * vertexWeightOf(vertexWeights, vertex) *
                              area * areaFactor / quadricPi;
        const Quadric q = faceQuadric * weight;
        if (!q.isValid() || std::isnan(q.c))
            continue;
        addToWedgeQuadric(triangle, vertex, AttributeQuadric(q, weight),
                          cornerUVsOf(uvChannels, triangle, vertex), &wedgeMutex);
    }

    const Geom::Point3 n = quadricFaceNormal(triangle);
    for (int i = 0; i < 3; ++i) {
        Edge* edge = triangle->getEdge(i);
        const bool boundary = edge->getConnectivity() == Element::Boundary;
        const bool sharp = hasNormals && normals->isSeam(edge);
        bool uvSeam = false;
        for (const SeamTrack& track : uvChannels)
            uvSeam = uvSeam || track.attribute->isSeam(edge);
        if (!boundary && !sharp && !uvSeam)
            continue;
        const double l = 1 + (boundary ? boundaryWeight : 0) + (sharp ? sharpNormalWeight : 0) +
                         (uvSeam ? UVSeamWeight : 0);
        const Geom::Point3 t =
            (edge->getSecondVertex()->position - edge->getFirstVertex()->position).normalized();
        const Geom::Point3 m = t.cross(n).normalized();
        const Geom::Point3 mid = (edge->getFirstVertex()->position + edge->getSecondVertex()->position) * 0.5;
        Quadric constraint(mid, m);
        constraint *= edge->getSquaredLength() * areaFactor * l;
        if (hasNormals) {
            Quadric::Matrix a = Quadric::Matrix::Zero(6, 6);
            a.topLeftCorner(3, 3) = constraint.A;
            Quadric::Vector b = Quadric::Vector::Zero(6);
            b.head(3) = constraint.b;
            constraint = Quadric(std::move(a), std::move(b), constraint.c);
        }
        for (Vertex* end : {edge->getFirstVertex(), edge->getSecondVertex()})
            addEdgeQuadricToCorner(triangle, end, cornerUVsOf(uvChannels, triangle, end),
                                   constraint * vertexWeightOf(vertexWeights, end), wedgeMutex);
    }
}

void QuadricEvaluator::initTessellation(Tessellation& tessellation, NormalAttribute* normals,
                                        const SeamTracks& uvChannels, VertexWeightAttribute* vertexWeights,
                                        EdgeHeap& heap, Core::Mutex& wedgeMutex, double maxError2) {
    Core::Progress progress(2, "");
    if (tessellation.quadrangleCount() > 0)
        throw ExceptionPolygonal("only triangles are supported yet", "", "", 0);
    const std::int32_t triangles = tessellation.triangleCount();
    if (triangles == 0)
        return;

    std::vector<Polygon*> polygons = tessellation.getPolygonVector();
    double totalArea = 0;
    for (Polygon* polygon : polygons)
        totalArea += polygon->area();
    const double areaFactor = triangles / std::sqrt(totalArea);
    {
        Core::ThreadLock lock(areaMutex_);
        areaFactors_[&tessellation] = areaFactor;
    }
    Core::printDebug("areaFactor=%g\n", areaFactor);

    // Connectivity is cached here, so the jobs below only read it.
    for (Polygon* polygon : polygons)
        for (std::int32_t i = 0; i < polygon->edgeCount(); ++i)
            for (Element* element :
                 {static_cast<Element*>(polygon->getVertex(i)), static_cast<Element*>(polygon->getEdge(i))})
                if (!element->hasProcessFlag(evaluatorSeenMark)) {
                    element->getConnectivity();
                    element->setProcessFlag(evaluatorSeenMark);
                }

    Core::printDebug("--- init from triangles\n");
    for (Polygon* polygon : polygons)
        for (std::int32_t i = 0; i < polygon->edgeCount(); ++i)
            polygon->getVertex(i)->clearProcessFlag(evaluatorSeenMark);
    {
        Core::Parallel group;
        group.startProgress("Init from triangles", -1);
        group.runRange(0, static_cast<std::int64_t>(polygons.size()),
                       [&](std::int64_t first, std::int64_t last) {
                           Core::UndoRedoManager::ThreadDisabler noUndo;
                           for (std::int64_t k = first; k < last; ++k)
                               if (polygons[static_cast<std::size_t>(k)]->isTriangle())
                                   accumulateTriangle(polygons[static_cast<std::size_t>(k)], areaFactor,
                                                      normals, uvChannels, vertexWeights, wedgeMutex);
                       });
        group.wait();
        if (group.hasFailures())
            throw ExceptionPolygonal("%s", "", "", 0, group.getFirstFailureMessage().c_str());
    }

    new TessellationEdgeQuadricAttribute("EdgeQuadric", &tessellation);

    Core::printDebug("--- compute edge quadrics\n");
    std::vector<Edge*> edges;
    for (Polygon* polygon : polygons)
        for (std::int32_t i = 0; i < polygon->edgeCount(); ++i) {
            Edge* edge = polygon->getEdge(i);
            if (edge->hasProcessFlag(evaluatorSeenMark)) {
                edge->clearProcessFlag(evaluatorSeenMark);
                edges.push_back(edge);
            }
        }
    Core::Parallel group;
    group.startProgress("computing edge quadrics", -1);
    group.runRange(0, static_cast<std::int64_t>(edges.size()), [&](std::int64_t first, std::int64_t last) {
        Core::UndoRedoManager::ThreadDisabler noUndo;
        for (std::int64_t k = first; k < last; ++k)
            heap.queueInsertion(tessellation, uvChannels, edges[static_cast<std::size_t>(k)], maxError2);
    });
    group.wait();
    if (group.hasFailures())
        throw ExceptionPolygonal("%s", "", "", 0, group.getFirstFailureMessage().c_str());
}

double QuadricEvaluator::getAreaFactor(const Tessellation* tessellation) const {
    Core::ThreadLock lock(areaMutex_);
    const auto found = areaFactors_.find(tessellation);
    return found != areaFactors_.end() ? found->second : 0.0;
}

void QuadricEvaluator::cleanTessellation(Tessellation& tessellation) {
    for (std::int32_t code :
         {TypeCode::TessellationPolygonQuadricAttribute, TypeCode::TessellationEdgeQuadricAttribute})
        for (TessellationAttribute* attribute : tessellation.getAttributesOfType(code))
            attribute->destroyIfRequested(Core::Entity::deletion);
    Core::ThreadLock lock(areaMutex_);
    areaFactors_.erase(&tessellation);
}

} // namespace Ormel::Polygonal
