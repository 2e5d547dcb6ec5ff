#pragma once
// Closing of narrow cracks: each boundary loop of a tessellation is zipped
// onto itself where two consecutive boundary edges meet at a sharp opening
// and the far end of the shorter one lies near the longer one.

#include <cstdint>
#include <deque>
#include <set>
#include <vector>

namespace Ormel::Polygonal {

class Edge;
class Tessellation;
class Vertex;

// One boundary loop as a cycle of edges, each with the direction the loop
// runs through it.
class SewingLoop {
public:
    struct Step {
        Edge* edge = nullptr;
        bool forward = true;
        Vertex* start() const;
        Vertex* end() const;
    };

    std::deque<Step> steps;

    // Turns the cycle so that its first step starts at the vertex;
    // ExceptionPolygonal "vertex not on the loop" when none does.
    void rotateToVertex(const Vertex* vertex);
    // Appends the edge in the direction that continues the last step.
    void pushEdge(Edge* edge);
};

// The corner of a loop at `vertex`, between the step that ends there (A)
// and the step that starts there (B); `angle` is the boundary's opening
// there, measured outside the mesh, in radians.
struct SewCandidate {
    Vertex* vertex = nullptr;
    Edge* edgeA = nullptr;
    bool forwardA = true;
    Edge* edgeB = nullptr;
    bool forwardB = true;
    double angle = 0;

    // Smaller angle first, then by the element ids of vertex, edgeA,
    // forwardA, edgeB, forwardB, so that runs repeat.
    bool operator<(const SewCandidate& other) const;
};

// The boundary loops of the tessellation, each walked from its chain's start.
std::vector<SewingLoop> collectBoundaryLoops(Tessellation& tessellation);
// The corners that open by less than a right angle at a boundary or
// non-manifold vertex.
std::set<SewCandidate> collectSewCandidates(const SewingLoop& loop);
// Zips one loop while a candidate's far point lies within maxDistance of
// its longer edge and the loop has more than two edges. Exception "Sew
// boundary failed" when the zip leaves no edge to close the loop with.
void sewBoundaryLoop(SewingLoop& loop, double maxDistance);
// Sews every boundary loop; a loop that fails is logged and skipped.
void sewBoundaries(Tessellation& tessellation, double maxDistance);

} // namespace Ormel::Polygonal
