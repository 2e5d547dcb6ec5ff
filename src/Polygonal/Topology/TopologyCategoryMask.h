#pragma once
// Selection of tessellation elements by support (free vertex, line, surface)
// and connectivity (manifold, boundary, non-manifold, none). The dimension
// bits also choose which collections a walk visits: FACE the polygons, LINE
// the free edges, VERTEX the free vertices.

#include <cstdint>

namespace Ormel::Polygonal {

// One bit per support code (0 point, 1 line, 2 surface).
struct TopologyDimensionMask {
    static constexpr std::int32_t NONE = 0;
    static constexpr std::int32_t VERTEX = 1;
    static constexpr std::int32_t LINE = 2;
    static constexpr std::int32_t FACE = 4;
    static constexpr std::int32_t ALL = 7;
};

// One bit per connectivity code (0 manifold, 1 boundary, 2 non-manifold,
// 3 no incident element).
struct TopologyConnectivityMask {
    static constexpr std::int32_t NONE = 0;
    static constexpr std::int32_t MANIFOLD = 1;
    static constexpr std::int32_t BOUNDARY = 2;
    static constexpr std::int32_t NONMANIFOLD = 4;
    static constexpr std::int32_t BOUNDARY_NONMANIFOLD = 6;
    static constexpr std::int32_t FREE = 8;
    static constexpr std::int32_t ALL = 15;
};

struct TopologyCategoryMask {
    std::int32_t dimension = TopologyDimensionMask::ALL;
    std::int32_t connectivity = TopologyConnectivityMask::ALL;

    bool visitsPolygons() const { return (dimension & TopologyDimensionMask::FACE) != 0; }
    bool visitsFreeEdges() const { return (dimension & TopologyDimensionMask::LINE) != 0; }
    bool visitsFreeVertices() const { return (dimension & TopologyDimensionMask::VERTEX) != 0; }
    bool selects(std::int32_t supportCode, std::int32_t connectivityCode) const {
        return (connectivity & (1 << connectivityCode)) != 0 && (dimension & (1 << supportCode)) != 0;
    }
};

} // namespace Ormel::Polygonal
