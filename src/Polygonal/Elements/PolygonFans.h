#pragma once
// The polygons of a tessellation numbered in list order, their corners'
// vertices read once, and the corners grouped by vertex: the per-vertex view
// that whole-mesh corner computations (normals, tangents) work on, so that
// what a vertex's neighbourhood costs is paid once per vertex instead of
// once per corner.

#include <cstddef>
#include <cstdint>
#include <functional>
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
    // The corner vertices of polygon `number`, in corner order.
    Vertex* const* cornersOf(std::uint32_t number) const { return &cornerVertices_[firstCorner_[number]]; }
    // Visits each vertex of the polygons once, in the order its first corner
    // is met walking the polygons in list order, with every polygon corner
    // at it, by polygon number, then corner index: the order in which a
    // sweep over the polygons meets them.
    void forEachVertex(const std::function<void(Vertex*, const std::vector<Corner>&)>& visit) const;

private:
    std::vector<Polygon*> polygons_;
    std::vector<std::size_t> firstCorner_;
    std::vector<Vertex*> cornerVertices_;
    // Per corner, the number of its polygon.
    std::vector<std::uint32_t> cornerPolygons_;
    // The vertices in order of first sight; fanSlots_ lists the corners of
    // vertex i from fanFirst_[i] to fanFirst_[i + 1].
    std::vector<Vertex*> vertices_;
    std::vector<std::size_t> fanFirst_;
    std::vector<std::uint32_t> fanSlots_;
};

} // namespace Ormel::Polygonal
