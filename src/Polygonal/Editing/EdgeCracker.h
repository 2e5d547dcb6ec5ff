#pragma once
// Disconnects a tessellation along every edge that one of its filters
// accepts: each polygon of such an edge gets an edge of its own, and the
// ends that became non-manifold are split (positions never move).

#include <vector>

namespace Ormel::Polygonal {

class EdgeFilter;
class Tessellation;

class EdgeCracker {
public:
    explicit EdgeCracker(Tessellation& tessellation) : tessellation_(tessellation) {}
    virtual ~EdgeCracker();
    EdgeCracker(const EdgeCracker&) = delete;
    EdgeCracker& operator=(const EdgeCracker&) = delete;

    // The cracker owns the filter from now on.
    void addFilter(EdgeFilter* filter);
    // One pass over the edges there are at its start, filters asked in
    // order; an edge is cracked at the first that accepts it.
    void crack();

private:
    Tessellation& tessellation_;
    std::vector<EdgeFilter*> filters_;
};

} // namespace Ormel::Polygonal
