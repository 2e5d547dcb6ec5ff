#pragma once
// Predicates that pick edges of a tessellation: seams of one attribute or of
// any, topological categories, sharp creases, orientation breaks. Lists of
// them drive the edge cracker and the feature-edge marks.

#include <cstdint>
#include <set>

namespace Ormel::Polygonal {

class Edge;
class Tessellation;
class TessellationAttribute;

class EdgeFilter {
public:
    EdgeFilter() = default;
    EdgeFilter(const EdgeFilter&) = delete;
    EdgeFilter& operator=(const EdgeFilter&) = delete;
    // Once per pass, before any edge is asked about.
    virtual void prepare(Tessellation& tessellation) {}
    virtual bool accept(Edge& edge) = 0;
    virtual ~EdgeFilter() = default;
};

// Seams of one attribute (none accepts nothing).
class AttributeEdgeFilter : public EdgeFilter {
public:
    explicit AttributeEdgeFilter(TessellationAttribute* attribute) : attribute(attribute) {}
    bool accept(Edge& edge) override;

    TessellationAttribute* attribute;
};

// Seams of any attribute whose type code is not excluded. The records are
// asked in order: the edge's, each polygon's, the vertices'; the first
// record of a kept attribute with a seam decides.
class AttributesEdgeFilter : public EdgeFilter {
public:
    AttributesEdgeFilter() = default;
    bool accept(Edge& edge) override;

    std::set<std::uint32_t> excludedTypeCodes;
};

// Edges whose connectivity code and support code both have their bit set
// (TopologyConnectivityMask, TopologyDimensionMask).
class CategoryEdgeFilter : public EdgeFilter {
public:
    CategoryEdgeFilter(std::int32_t dimensionMask, std::int32_t connectivityMask)
        : dimensionMask(dimensionMask), connectivityMask(connectivityMask) {}
    bool accept(Edge& edge) override;

    std::int32_t dimensionMask;
    std::int32_t connectivityMask;
};

// Consistently oriented edges whose two polygons' normals are further apart
// than the angle (radians).
class SharpEdgeFilter : public EdgeFilter {
public:
    explicit SharpEdgeFilter(double angle) : angle(angle) {}
    bool accept(Edge& edge) override;

    double angle;
};

// Edges that are not consistently oriented (boundary, non-manifold and free
// edges included).
class OrientationEdgeFilter : public EdgeFilter {
public:
    bool accept(Edge& edge) override;
};

} // namespace Ormel::Polygonal
