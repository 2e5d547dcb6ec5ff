#pragma once
// The error metric of the quadric edge-collapse decimation: the corner
// quadrics of a triangle mesh (appearance-aware plane quadrics spread over
// the corners, constraint quadrics along boundary, sharp and seam edges),
// the price of collapsing one edge (best position, penalties, cached on the
// edge) and the clean-up of what it attached to a tessellation.

#include "Core/Threads/Mutex.h"
#include "Geom/Point2.h"
#include "Geom/Point3.h"
#include "Polygonal/Attributes/Wedges/WedgeOperations.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Ormel::Polygonal {

class Edge;
class EdgeHeap;
class NormalAttribute;
class Polygon;
class Tessellation;
class Vertex;
class VertexWeightAttribute;

// Per channel, one texture coordinate per collapse wedge.
using WedgeUVs = std::vector<std::vector<Geom::Point2>>;

class QuadricEvaluator {
public:
    // Costs at and above this mark blocked or penalised collapses.
    static constexpr double blockedCost = 1e12;

    QuadricEvaluator() = default;
    QuadricEvaluator(const QuadricEvaluator&) = delete;
    QuadricEvaluator& operator=(const QuadricEvaluator&) = delete;
    virtual ~QuadricEvaluator() = default;

    // ------------------------------------------------ corner quadrics

    // Stores the area factor, fills the corner quadrics of every triangle
    // and the constraint quadrics of feature edges (parallel jobs), creates
    // the "EdgeQuadric" cache and queues every edge into the heap.
    // ExceptionPolygonal "only triangles are supported yet" with quadrangles.
    void initTessellation(Tessellation& tessellation, NormalAttribute* normals, const SeamTracks& uvChannels,
                          VertexWeightAttribute* vertexWeights, EdgeHeap& heap, Core::Mutex& wedgeMutex,
                          double maxError2);
    void accumulateTriangle(Polygon* triangle, double areaFactor, NormalAttribute* normals,
                            const SeamTracks& uvChannels, VertexWeightAttribute* vertexWeights,
                            Core::Mutex& wedgeMutex) const;
    // The appearance quadric of one triangle in its own area units: the
    // plane, and with normals the gradients of the scaled normal components.
    Quadric triangleQuadric(Polygon* triangle, bool hasNormals, double weightOfNormals) const;
    // Nothing for an empty quadric or a NaN constant.
    static void addEdgeQuadricToCorner(Polygon* polygon, Vertex* vertex,
                                       const std::vector<Geom::Point2>& cornerUVs, const Quadric& quadric,
                                       Core::Mutex& wedgeMutex);
    // 0 for a tessellation never initialised.
    double getAreaFactor(const Tessellation* tessellation) const;
    // Destroys the edge and polygon quadric attributes and forgets the area
    // factor.
    void cleanTessellation(Tessellation& tessellation);

    // ------------------------------------------------ edge evaluation

    // Prices the collapse of the edge (cached on the edge until
    // invalidateEdge); the outputs given receive the cost, the target vector
    // (position, then three scaled normal components per wedge), the
    // collapse wedges and their texture coordinates. maxError2 < 0: no bound.
    bool evaluateEdge(Tessellation& tessellation, const SeamTracks& uvChannels, Edge* edge, double* cost,
                      Quadric::Vector* vector, std::vector<WedgeSlot>* wedges, WedgeUVs* uvs,
                      double maxError2);
    // The candidates for the joint quadric q of the edge's wedges, with
    // their quadric errors: the minimiser (t = -1) when q has one, then the
    // edge points t = 0, 0.5 and 1.
    std::vector<EdgeSample> collapseCandidates(Tessellation& tessellation, const SeamTracks& uvChannels,
                                               Edge* edge, const Quadric& q,
                                               const std::vector<WedgeSlot>& slots) const;
    // The texture coordinate of one wedge of the merged vertex at `position`.
    Geom::Point2 placeCandidateUV(const SeamTrack& channel, Edge* edge, const Geom::Point3& position,
                                  std::int32_t idA, std::int32_t idB, const Geom::Point2& uvA,
                                  const Geom::Point2& uvB) const;
    static bool isEdgeQueued(const Edge* edge);
    // Resets the edge's cache; true when it held an evaluation.
    static bool invalidateEdge(Edge* edge);

    // ------------------------------------------------ penalty

    // The multiplier of a candidate's quadric error.
    double collapsePenalty(const SeamTracks& uvChannels, Edge* edge, const Quadric::Vector& candidate,
                           const std::vector<WedgeSlot>& wedges, const WedgeUVs& candidateUVs,
                           double areaFactor) const;
    // The seam term of one channel.
    double uvSeamDeviation(const SeamTrack& channel, Edge* edge,
                           std::map<std::int32_t, std::int32_t>& wedgeIndex,
                           const std::vector<Geom::Point2>& channelUVs, double areaFactor) const;
    // 1 for an equilateral triangle, 0 for a flat one.
    static double triangleQuality(const Geom::Point3& p, const Geom::Point3& a, const Geom::Point3& b);

    double topologyPenalty = 1e12;
    bool useVertexWeights = true;
    double boundaryWeight = 1.0;
    double UVWeight = 1.0;
    double normalWeight = 1.0;
    double UVSeamWeight = 1.0;
    double sharpNormalWeight = 1.0;

private:
    mutable Core::Mutex areaMutex_;
    std::map<const Tessellation*, double> areaFactors_;
};

} // namespace Ormel::Polygonal
