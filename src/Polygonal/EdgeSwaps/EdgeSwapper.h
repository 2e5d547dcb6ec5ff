#pragma once
// Improves the shape of a triangle mesh by swapping the diagonal of pairs of
// triangles wherever the worse of the two triangles gets better shaped and
// the surface bends by no more than 10 degrees. Attribute seams are never
// swapped: they are marked for the swapper's lifetime.

#include <cstdint>
#include <vector>

namespace Ormel::Polygonal {

class Edge;
class EdgeFilter;
class Tessellation;

class EdgeSwapper {
public:
    explicit EdgeSwapper(Tessellation& tessellation);
    ~EdgeSwapper();
    EdgeSwapper(const EdgeSwapper&) = delete;
    EdgeSwapper& operator=(const EdgeSwapper&) = delete;

    // Passes over every edge until one swaps nothing or maxIterations passes
    // were done (a negative count: no limit). Returns the passes done.
    std::int32_t run(std::int32_t maxIterations);
    bool shouldSwap(Edge& edge) const;

private:
    std::vector<EdgeFilter*> filters_;
    Tessellation& tessellation_;
};

} // namespace Ormel::Polygonal
