#pragma once
// The polygons of a tessellation numbered in list order, and a sweep that
// visits each polygon vertex once with the corners around it: the per-vertex
// view that whole-mesh corner computations (normals, tangents) work on, so
// that what a vertex's neighbourhood costs is paid once per vertex instead of
// once per corner.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace Ormel::Polygonal {

class Polygon;
class Tessellation;
class Vertex;

class PolygonFans {
public:
    // A corner of a polygon around a vertex: the polygon, its list number and
    // the corner index.
    struct Corner {
        Polygon* polygon;
        std::uint32_t number;
        std::int32_t corner;
    };

    explicit PolygonFans(const Tessellation& mesh);

    const std::vector<Polygon*>& getPolygons() const { return polygons_; }
    // The list number of a polygon of the tessellation; -1 for another.
    std::int64_t numberOf(const Polygon* polygon) const;
    // Visits each vertex of the polygons once, in the order its first corner
    // is met walking the polygons in list order, with its corners sorted by
    // polygon number, then corner index: the order in which a sweep over the
    // polygons meets them.
    void forEachVertex(const std::function<void(Vertex*, const std::vector<Corner>&)>& visit) const;

private:
    std::vector<Polygon*> polygons_;
    std::vector<std::size_t> firstCorner_;
    std::unordered_map<const Polygon*, std::uint32_t> numbers_;
};

} // namespace Ormel::Polygonal
