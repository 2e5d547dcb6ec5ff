#pragma once
// Welding of the vertices of a tessellation that lie closer than a
// tolerance: close pairs are found by a sweep along the longest axis of the
// set's bounding box, and every group is merged into its member that comes
// first along that axis.

#include <cstdint>
#include <list>
#include <vector>

namespace Ormel::Polygonal {

class Vertex;

class VertexMerger {
public:
    explicit VertexMerger(const std::list<Vertex*>& vertices);
    explicit VertexMerger(const std::vector<Vertex*>& vertices);

    // The longest axis of the positions' box; -1 for an empty set.
    void computeAxis();
    // Merges every vertex strictly closer than the tolerance to a kept one
    // into it; `vertices` then holds the kept vertices, in sweep order.
    // Vertices flagged deleted are neither kept nor merged. When a merge
    // throws, what it had already taken out is destroyed before the error
    // goes on.
    void merge(double tolerance);

    std::vector<Vertex*> vertices;
    std::int32_t axis = -1;
};

} // namespace Ormel::Polygonal
