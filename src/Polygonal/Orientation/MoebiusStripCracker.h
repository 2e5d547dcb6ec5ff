#pragma once
// Finds the boundary loops whose band of polygons cannot be oriented
// (Moebius strips) and cuts each band across by cracking a short path of
// interior edges from the loop back to the loop, so that orientation can
// succeed afterwards.

#include "Polygonal/Chains/MeshChainFactories.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Ormel::Polygonal {

class Edge;
class Tessellation;
class Vertex;

class MoebiusStripCracker {
public:
    // The search is exponential (and recursive) in the edge count: larger
    // requests are served with this many edges and a warning.
    static constexpr std::int32_t maxSearchedEdgeCount = 8;

    // An accepted cut: its edges from the start vertex on the cycle to the
    // vertex where it meets the cycle again, and their total length.
    struct CrackPath {
        std::vector<Edge*> edges;
        double length = 0;
    };

    explicit MoebiusStripCracker(Tessellation& tessellation) : tessellation_(tessellation) {}
    MoebiusStripCracker(const MoebiusStripCracker&) = delete;
    MoebiusStripCracker& operator=(const MoebiusStripCracker&) = delete;

    // Finds the cycles, searches the shortest cut of each with at most
    // maxEdgeCount edges and cracks every edge of every cut found.
    void crack(std::int32_t maxEdgeCount);
    // The boundary loops whose adjacent polygons cannot be oriented; the
    // chains belong to this cracker's pools.
    std::vector<MeshChain*> findMoebiusCycles();
    // The best cut of n edges starting at `start` on the cycle, no longer
    // than the budget (a negative budget: none); empty when none.
    std::unique_ptr<CrackPath> findCrackPath(Vertex* start, const IMeshChain& cycle, std::int32_t edgeCount,
                                             double budget);

private:
    // The best remainder of a path that ends at `end` with `edgesLeft`
    // edges at most, within the budget (negative: none).
    std::unique_ptr<CrackPath> extendCrackPath(Vertex* end, std::int32_t edgesLeft, double budget);
    // 0 continue through the far vertex, 1 the step ends a valid cut,
    // 2 refused.
    std::int32_t classifyCrackStep(Vertex* end, Edge* step);
    // Whether the polygons on the two sides of `step` still reach each other
    // without crossing a marked edge.
    bool frontsMeet(Edge* step);
    bool hasConflict(const IMeshChain& loop);

    Tessellation& tessellation_;
    MeshChainFactories factories_;
};

} // namespace Ormel::Polygonal
