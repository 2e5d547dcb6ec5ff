#pragma once
// The neighbourhood of one edge while its collapse is priced, read from the
// mesh once per evaluation and shared by the candidates: the polygons around
// both ends with their wedges, and per triangle that the collapse would move
// what the penalty reads of it (old normal, area, texture coordinates).
// Every walk keeps the order of the mesh walks it replaces, so sums and ties
// come out as they did.

#include "Geom/Point2.h"
#include "Geom/Point3.h"
#include "Polygonal/Attributes/Wedges/WedgeOperations.h"
#include "Polygonal/EdgeCollapse/QuadricEvaluator.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Ormel::Polygonal {

class Edge;
class Polygon;
class Vertex;

struct NeighbourCorner {
    Polygon* polygon = nullptr;
    std::int32_t wedgeId = -1;
    bool containsEdge = false;
    bool triangle = false;
};

// A triangle off the edge at end s (r and q follow s in its corner order).
struct MovedTriangle {
    Polygon* polygon = nullptr;
    Vertex* s = nullptr;
    Vertex* r = nullptr;
    Vertex* q = nullptr;
    std::int32_t wedgeId = -1;
    Geom::Point3 oldNormal;
    double area = 0;
};

struct EdgeNeighbourhood {
    Edge* edge = nullptr;
    Vertex* a = nullptr;
    Vertex* b = nullptr;
    // The polygons of each end in the vertex's own order.
    std::vector<NeighbourCorner> aroundA;
    std::vector<NeighbourCorner> aroundB;
    std::vector<MovedTriangle> moved;
    // Per moved triangle and channel: the texture coordinates at s, r, q.
    std::vector<Geom::Point2> movedUVs;
    std::size_t channelCount = 0;
    // Per channel: whether the seam term can be other than zero.
    std::vector<char> seamMatters;

    void gather(Edge* edge, const SeamTracks& uvChannels);
    const Geom::Point2* uvsOf(std::size_t triangle, std::size_t channel) const {
        return &movedUVs[(triangle * channelCount + channel) * 3];
    }
};

// Wedge identifier -> collapse wedge index, as collapseWedgeMap builds it;
// an identifier not listed gives 0.
class WedgeIndex {
public:
    void assign(const std::vector<WedgeSlot>& wedges);
    std::size_t of(std::int32_t wedgeId) const {
        for (const auto& [id, index] : pairs_)
            if (id == wedgeId)
                return static_cast<std::size_t>(index);
        return 0;
    }

private:
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs_;
};

// QuadricEvaluator::collapsePenalty over a gathered neighbourhood.
double neighbourhoodPenalty(const QuadricEvaluator& evaluator, const EdgeNeighbourhood& around,
                            const SeamTracks& uvChannels, const Quadric::Vector& candidate,
                            const std::vector<WedgeSlot>& wedges, const WedgeIndex& wedgeIndex,
                            const WedgeUVs& candidateUVs, double areaFactor);

// The texture coordinates of every slot of the merged vertex at `position`,
// per channel (QuadricEvaluator::placeCandidateUV for each pair).
void placeNeighbourhoodUVs(const EdgeNeighbourhood& around, const SeamTracks& uvChannels,
                           const std::vector<WedgeSlot>& slots, const Geom::Point3& position, WedgeUVs& out);

// sampleEdge at t = 0, 0.5 and 1 into the three samples given, whose
// storage is reused.
void sampleNeighbourhood(const EdgeNeighbourhood& around, const SeamTracks& uvChannels,
                         const std::vector<WedgeSlot>& slots, double weight, EdgeSample* samples);

} // namespace Ormel::Polygonal
